#include "ai/RejillaNpc.h"

#include <algorithm>
#include <cmath>

#include "ai/RegistrosNpc.h"
#include "ai/Scr_BasicNPC.h"
#include "engine/core/time.h"

void RejillaNpc::actualizar() {
    const std::int64_t frame = engine::Time::frameCount();
    if (frame == frame_ && version_ == RegistrosNpc::VersionNPCs()) return;
    frame_ = frame;
    version_ = RegistrosNpc::VersionNPCs();

    const auto& lista = RegistrosNpc::AllNPCs;
    const int n = static_cast<int>(lista.size());
    float maxX = 0, maxZ = 0;
    bool alguno = false;
    for (const auto& r : lista) {
        const Scr_BasicNPC* npc = r.get();
        if (!npc) continue;
        const glm::vec3 p = npc->transform().position();
        if (!std::isfinite(p.x) || !std::isfinite(p.z)) continue;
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
    celda_ = std::max(kCelda, ancho / static_cast<float>(kMaxCeldasPorLado - 1));
    nx_ = alguno ? static_cast<int>((maxX - minX_) / celda_) + 1 : 0;
    nz_ = alguno ? static_cast<int>((maxZ - minZ_) / celda_) + 1 : 0;

    // Counting sort by cell; walking the list in order keeps every cell's indices ascending.
    inicio_.assign(static_cast<std::size_t>(nx_ * nz_ + 1), 0);
    celdaDe_.assign(static_cast<std::size_t>(n), -1);
    for (int i = 0; i < n; ++i) {
        const Scr_BasicNPC* npc = lista[static_cast<std::size_t>(i)].get();
        if (!npc) continue;
        const glm::vec3 p = npc->transform().position();
        if (!std::isfinite(p.x) || !std::isfinite(p.z)) continue;
        const int cx = std::clamp(static_cast<int>((p.x - minX_) / celda_), 0, nx_ - 1);
        const int cz = std::clamp(static_cast<int>((p.z - minZ_) / celda_), 0, nz_ - 1);
        const int c = cz * nx_ + cx;
        celdaDe_[static_cast<std::size_t>(i)] = c;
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
    for (std::size_t c = inicio_.size() - 1; c > 0; --c) inicio_[c] = inicio_[c - 1];
    inicio_[0] = 0;
}

void RejillaNpc::Candidatos(const glm::vec3& centro, float radio, std::vector<int>& out) {
    out.clear();
    actualizar();
    if (nx_ == 0 || !(radio >= 0) || !std::isfinite(centro.x) || !std::isfinite(centro.z)) return;
    const auto celdaDe = [](float v, float min, int n) {
        const float c = std::floor((v - min) / celda_);
        if (c < 0) return -1;
        if (c >= static_cast<float>(n)) return n;
        return static_cast<int>(c);
    };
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

void RejillaNpc::CandidatosEnOrden(const glm::vec3& centro, float radio, std::vector<int>& out) {
    Candidatos(centro, radio, out);
    std::sort(out.begin(), out.end());
}
