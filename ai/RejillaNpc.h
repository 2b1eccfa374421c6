#pragma once
// A uniform grid over the basic NPCs, so the neighbour searches of the scans, the separation, the aura
// and the group indicators visit nearby NPCs instead of the whole registry. It answers with indices into
// RegistrosNpc::AllNPCs, so a caller that keeps the lowest index among equals, or sums in list order,
// gets exactly what a pass over the list gives.
#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

class RejillaNpc {
public:
    // Side of a cell (m): about the separation radius, so that search touches a 3 x 3 block.
    static constexpr float kCelda = 4.0f;
    // Cells per side at most; a wider spread gets bigger cells.
    static constexpr int kMaxCeldasPorLado = 128;

    // Indices of every listed NPC whose horizontal position lies within `radio` of `centro` (the square
    // around it, in fact), cell by cell; the caller tests the exact distance. `out` is reused.
    static void Candidatos(const glm::vec3& centro, float radio, std::vector<int>& out);
    // The same in ascending order, for callers whose result depends on the order of the pass.
    static void CandidatosEnOrden(const glm::vec3& centro, float radio, std::vector<int>& out);

private:
    // Built once per frame, and again after the registry changes. NPCs move in the agents' step, after
    // every scan and routine of the frame has run.
    static void actualizar();

    static inline std::int64_t frame_ = -1;
    static inline std::uint64_t version_ = ~std::uint64_t(0);
    static inline float minX_ = 0, minZ_ = 0, celda_ = kCelda;
    static inline int nx_ = 0, nz_ = 0;
    static inline std::vector<int> inicio_;  // nx*nz+1 offsets into indices_
    static inline std::vector<int> indices_;
    static inline std::vector<int> celdaDe_;  // per registry index; -1 for a gone entry
};
