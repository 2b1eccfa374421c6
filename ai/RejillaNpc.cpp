/*
 * Sorts points into square cells stored as one flat index array plus an offset per cell, so a
 * search copies a few contiguous runs. Reconstruir must run again whenever the points move or
 * their list changes, because searches answer from the last build. Candidatos returns whole cells,
 * and CandidatosEnOrden sorts that same answer.
 */
#include "ai/RejillaNpc.h"

#include <algorithm>
#include <cmath>

namespace {
// Height is ignored, here and in the cells.
bool finito(const glm::vec3& p) { return std::isfinite(p.x) && std::isfinite(p.z); }
}  // namespace

void RejillaNpc::Reconstruir(const std::vector<glm::vec3>& puntos) {
    const int n = static_cast<int>(puntos.size());
    float maxX = 0, maxZ = 0;
    bool alguno = false;
    for (const glm::vec3& p : puntos) {
        if (!finito(p)) continue;
        if (!alguno) {
            minX_ = maxX = p.x;
            minZ_ = maxZ = p.z;
            alguno = true;
        }
        minX_ = std::min(minX_, p.x);
        maxX = std::max(maxX, p.x);
        minZ_ = std::min(minZ_, p.z);
        maxZ = std::max(maxZ, p.z);
    }
    const float ancho = std::max(maxX - minX_, maxZ - minZ_);
    // The divisor is one less than the limit because the cell counts below add one. A spread of
    // 1270 gives cells of 10, then 127 + 1 = 128 cells on that side.
    celda_ = std::max(kCelda, ancho / static_cast<float>(kMaxCeldasPorLado - 1));
    nx_ = alguno ? static_cast<int>((maxX - minX_) / celda_) + 1 : 0;
    nz_ = alguno ? static_cast<int>((maxZ - minZ_) / celda_) + 1 : 0;

    // Counting sort by cell; walking the points in order keeps every cell's indices ascending.
    inicio_.assign(static_cast<std::size_t>(nx_ * nz_ + 1), 0);
    celdaDe_.assign(static_cast<std::size_t>(n), -1);
    for (int i = 0; i < n; ++i) {
        const glm::vec3& p = puntos[static_cast<std::size_t>(i)];
        if (!finito(p)) continue;
        const int cx = std::clamp(static_cast<int>((p.x - minX_) / celda_), 0, nx_ - 1);
        const int cz = std::clamp(static_cast<int>((p.z - minZ_) / celda_), 0, nz_ - 1);
        const int c = cz * nx_ + cx;
        celdaDe_[static_cast<std::size_t>(i)] = c;
        // Counts go one place ahead so that the running sum yields starts. Cells holding 2, 0 and
        // 3 points give 0, 2, 0, 3 here and 0, 2, 2, 5 after summing.
        ++inicio_[static_cast<std::size_t>(c + 1)];
    }
    for (std::size_t c = 1; c < inicio_.size(); ++c) inicio_[c] += inicio_[c - 1];
    indices_.resize(static_cast<std::size_t>(inicio_.back()));
    // Each cell is filled from its start, which moves each start on to the next cell's.
    for (int i = 0; i < n; ++i) {
        const int c = celdaDe_[static_cast<std::size_t>(i)];
        if (c < 0) continue;
        indices_[static_cast<std::size_t>(inicio_[static_cast<std::size_t>(c)]++)] = i;
    }
    // Filling left 2, 2, 5, 5 in that example; shifting by one place restores 0, 2, 2, 5.
    for (std::size_t c = inicio_.size() - 1; c > 0; --c) inicio_[c] = inicio_[c - 1];
    inicio_[0] = 0;
}

void RejillaNpc::Candidatos(const glm::vec3& centro, float radio, std::vector<int>& out) const {
    out.clear();
    // The negated test also refuses a NaN radius.
    if (nx_ == 0 || !(radio >= 0) || !finito(centro)) return;
    // The same rounding as the build, so a point on a search's edge is never in a cell left out.
    const auto celdaDe = [this](float v, float min, int n) {
        // Range checks are done in float before the cast, so an infinite radius covers the whole
        // grid instead of overflowing an int.
        const float c = std::floor((v - min) / celda_);
        if (c < 0) return -1;
        if (c >= static_cast<float>(n)) return n;
        return static_cast<int>(c);
    };
    // A search wholly beside the grid ends with its first cell past its last, and the loops visit
    // nothing.
    const int x0 = std::max(0, celdaDe(centro.x - radio, minX_, nx_));
    const int x1 = std::min(nx_ - 1, celdaDe(centro.x + radio, minX_, nx_));
    const int z0 = std::max(0, celdaDe(centro.z - radio, minZ_, nz_));
    const int z1 = std::min(nz_ - 1, celdaDe(centro.z + radio, minZ_, nz_));
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const int c = z * nx_ + x;
            out.insert(out.end(), indices_.begin() + inicio_[static_cast<std::size_t>(c)],
                       indices_.begin() + inicio_[static_cast<std::size_t>(c + 1)]);
        }
}

void RejillaNpc::CandidatosEnOrden(const glm::vec3& centro, float radio, std::vector<int>& out) const {
    Candidatos(centro, radio, out);
    std::sort(out.begin(), out.end());
}
