#pragma once
// A uniform grid over points on the ground plane, so the basic NPCs' neighbour searches (scans,
// separation, aura, group indicators) visit nearby NPCs instead of the whole registry. It answers with
// the points' indices, so a caller that keeps the lowest index among equals, or sums in index order,
// gets exactly what a pass over the whole list gives.
#include <glm/vec3.hpp>
#include <vector>

class RejillaNpc {
public:
    // Side of a cell (m): about the separation radius, so that search touches a 3 x 3 block.
    static constexpr float kCelda = 4.0f;
    // Cells per side at most; a wider spread gets bigger cells.
    static constexpr int kMaxCeldasPorLado = 128;

    // Indexes the points by their x and z; a non-finite point is left out. Reuses its buffers.
    void Reconstruir(const std::vector<glm::vec3>& puntos);
    // Indices of every point within `radio` of `centro` horizontally (the square around it, in fact),
    // cell by cell; the caller tests the exact distance. `out` is reused.
    void Candidatos(const glm::vec3& centro, float radio, std::vector<int>& out) const;
    // The same in ascending order, for callers whose result depends on the order of the pass.
    void CandidatosEnOrden(const glm::vec3& centro, float radio, std::vector<int>& out) const;

private:
    float minX_ = 0, minZ_ = 0, celda_ = kCelda;
    int nx_ = 0, nz_ = 0;
    std::vector<int> inicio_;  // nx*nz+1 offsets into indices_
    std::vector<int> indices_;
    std::vector<int> celdaDe_;  // per point; -1 when left out
};
