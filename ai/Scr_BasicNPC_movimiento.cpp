// The basic NPC's body: the spawn hold, the movement step toward its target through attack slots and
// separation, and the patrol.
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "ai/NpcComun.h"
#include "ai/Scr_BasicNPC.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/math/rotation.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_system.h"

namespace {
using npc_comun::Caminando;
using npc_comun::ReanudarAgente;

// The share of the slot ring's radius an NPC walks to: arriving on the ring itself, or pushed past it by
// its neighbours, it would stand just out of reach and never attack.
constexpr float kFraccionDelAnillo = 0.8f;

// `punto` pulled toward `centro` so that it lies horizontally within the ring's reachable part.
glm::vec3 DentroDelAnillo(const glm::vec3& punto, const glm::vec3& centro, float radio) {
    // Only x and z are measured, so a height difference neither counts toward the limit nor
    // changes the height of the returned point.
    const glm::vec2 dif(punto.x - centro.x, punto.z - centro.z);
    const float largo = glm::length(dif);
    const float limite = radio * kFraccionDelAnillo;
    // A point already within the limit comes back unchanged, which also covers a zero offset
    // before the division below. With a radius of 2 the limit is 1.6, so a point 4 m out is scaled
    // by 0.4 and lands 1.6 m from the centre.
    if (largo <= limite) return punto;
    const glm::vec2 dentro = dif * (limite / largo);
    return {centro.x + dentro.x, punto.y, centro.z + dentro.y};
}
}  // namespace

// Holding a structure as a candidate is not enough for the structure range: it must also be the
// current target, since the NPC may keep one in targetEstructura while it chases something else.
float Scr_BasicNPC::CurrentAttackRange() const {
    IEstructuraAtacable* e = targetEstructura.get();
    if (e && currentTarget && currentTarget == e->ObtenerTransform()) return distanceToAttackStructure;
    return distanceToAttack;
}

// The attraction zone is tested first, then the charger's range, so a charger drawn to the zone
// uses the zone's distance. The same value is the radius of the slot ring in
// GetSlotApproachPosition, so a change here moves both.
float Scr_BasicNPC::StopDistance() const {
    if (engine::Transform* zona = RegistrosNpc::zonaAtraccion.get(); zona && currentTarget == zona)
        return distanceToZonaAtraccion;
    if (IsCharger()) return npcStatsData->chargeRange;
    return CurrentAttackRange();
}

glm::vec3 Scr_BasicNPC::GetVelocity() const {
    engine::NavMeshAgent* a = agent.get();
    return a ? a->velocity() : glm::vec3(0.0f);
}

engine::Routine Scr_BasicNPC::RutinaSpawn() {
    isSpawning = true;
    npc_comun::DetenerAgente(agent.get());
    // One second is the hold when there is no animator, no spawn animation or a negative clip
    // value; otherwise the clip value replaces it.
    float espera = 1.0f;
    if (engine::Animator* anim = animator.get(); anim && !spawnAnims.empty()) {
        const SpawnAnim& s = spawnAnims[static_cast<std::size_t>(
            engine::Random::range(0, static_cast<int>(spawnAnims.size())))];
        if (s.clip >= 0) {
            anim->play(s.stateName);
            espera = s.clip;
        }
    }
    co_await engine::wait::seconds(espera);
    isSpawning = false;
    // An NPC killed while it rose stays where it fell.
    if (isDead) co_return;
    ReanudarAgente(agent.get());
    // The animator is fetched again because the wait has let other code run, and the pointer used
    // before it may no longer be valid.
    if (engine::Animator* anim = animator.get()) anim->play("Idle");
}

// With no target the NPC gives back its slot and patrols; with one it walks until StopDistance and
// then stands and turns to face it. A dead or attacking NPC leaves at once and keeps the slot it
// holds.
void Scr_BasicNPC::PasoDeMovimiento(float dt) {
    if (isDead || isAttacking) return;
    engine::NavMeshAgent* a = agent.get();
    engine::Transform* objetivo = currentTarget.get();
    if (!objetivo) {
        ReleaseAttackSlot();
        ReanudarAgente(a);
        Caminando(animator.get(), true);
        PasoDePatrulla(dt);
        return;
    }
    // This runs on each step with a target, but does nothing while the slot already belongs to
    // that target.
    TryAcquireAttackSlot(objetivo);
    const glm::vec3 pos = transform().position();
    const glm::vec3 destino = objetivo->position();
    if (glm::distance(pos, destino) > StopDistance()) {
        ReanudarAgente(a);
        // The attraction zone and chargers head straight for the target, with no slot point and no
        // ring limit; only separation shifts their goal.
        const bool directo = isTargetZona || IsCharger();
        const glm::vec3 aproximacion = directo ? destino : GetSlotApproachPosition();
        glm::vec3 punto = aproximacion + GetSeparationOffset();
        // Separation can push the goal off the ring, so it is limited after the push. The radius
        // is measured from the approach point, which takes in a wider Support ring; without a slot
        // it is 0 and the goal takes the target's x and z.
        if (!directo) punto = DentroDelAnillo(punto, destino, glm::distance(aproximacion, destino));
        if (a && a->isActiveAndEnabled()) a->setDestination(punto);
        Caminando(animator.get(), true);
    } else {
        npc_comun::DetenerAgente(a);
        Caminando(animator.get(), false);
        npc_comun::GirarHacia(transform(), destino, 10.0f * engine::Time::deltaTime());
    }
    // The patrol count stays at zero during a chase, so it starts afresh once the target is lost.
    patrolTimer = 0;
}

void Scr_BasicNPC::PasoDePatrulla(float dt) { npc_comun::PasoDePatrulla(*this, dt); }

// Takes the first free slot in the list shared by the target's attackers. If all are taken,
// slotIndex stays -1 and no new try is made while slotTarget remains the same.
void Scr_BasicNPC::TryAcquireAttackSlot(engine::Transform* target) {
    if (target && slotTarget == target) return;
    ReleaseAttackSlot();
    if (!target) return;
    glm::vec3 dir = transform().position() - target->position();
    dir.y = 0;
    // The direction from target to NPC is fixed at this moment and later sets the side of
    // approach. Within 1 cm there is no usable direction to normalise, so +z stands in.
    slotReferenceDir = glm::dot(dir, dir) <= 0.0001f ? glm::vec3(0, 0, 1) : glm::normalize(dir);
    const engine::ObjectId id = target->gameObject().id();
    // The first NPC to claim a target creates its list and sets its length from its own
    // maxAttackersPerTarget; a negative value gives an empty list and so no slots.
    auto it = RegistrosNpc::AttackSlots.find(id);
    if (it == RegistrosNpc::AttackSlots.end())
        it = RegistrosNpc::AttackSlots
                 .emplace(id, std::vector<bool>(static_cast<std::size_t>(std::max(0, maxAttackersPerTarget))))
                 .first;
    slotIndex = -1;
    std::vector<bool>& slots = it->second;
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (!slots[i]) {
            slots[i] = true;
            slotIndex = static_cast<int>(i);
            break;
        }
    slotTarget = target;
    // The id is stored beside the reference because it outlives the target, and ReleaseAttackSlot
    // needs it to find the entry of one that is gone.
    slotTargetId_ = id;
}

// Calling this without a slot is harmless: the id is 0 and the fields are just reset.
void Scr_BasicNPC::ReleaseAttackSlot() {
    if (slotTargetId_ != 0) {
        auto it = RegistrosNpc::AttackSlots.find(slotTargetId_);
        if (it != RegistrosNpc::AttackSlots.end()) {
            // The entry goes with its target.
            if (!slotTarget)
                RegistrosNpc::AttackSlots.erase(it);
            else if (slotIndex >= 0 && static_cast<std::size_t>(slotIndex) < it->second.size())
                it->second[static_cast<std::size_t>(slotIndex)] = false;
        }
    }
    slotTarget = nullptr;
    slotTargetId_ = 0;
    slotIndex = -1;
}

// The NPC leans 35% of the way from its own side toward its slot's angle, rather than walking
// round to it. Coming from +x, base is 90; slot 0 lies at 0, so delta is -90 and the approach
// angle is 58.5 degrees.
glm::vec3 Scr_BasicNPC::GetSlotApproachPosition() const {
    engine::Transform* objetivo = currentTarget.get();
    if (!objetivo) return transform().position();
    if (slotIndex == -1 || slotTarget != objetivo || maxAttackersPerTarget <= 0) return objetivo->position();
    float base = glm::degrees(std::atan2(slotReferenceDir.x, slotReferenceDir.z));
    if (role == NPC_Role::Flanker) base += 180.0f;
    const float anguloSlot =
        360.0f / static_cast<float>(maxAttackersPerTarget) * static_cast<float>(slotIndex);
    // fmod keeps the sign of its input, so the difference is brought to between -180 and 180 for
    // the NPC to lean the shorter way round: 270 becomes -90.
    float delta = std::fmod(anguloSlot - base, 360.0f);
    if (delta < 0) delta += 360.0f;
    if (delta > 180.0f) delta -= 360.0f;
    const float yaw = glm::radians(base + 0.35f * delta);
    float factor = 1;
    if (role == NPC_Role::Support) {
        // A Support keeps its changed distance only while at least two slots are taken, its own
        // among them; alone it uses the plain ring.
        auto it = RegistrosNpc::AttackSlots.find(objetivo->gameObject().id());
        if (it != RegistrosNpc::AttackSlots.end() &&
            std::count(it->second.begin(), it->second.end(), true) >= 2)
            factor = supportDistanceMultiplier;
    }
    // Sine goes with x and cosine with z to match the atan2(x, z) above, where angle 0 points
    // along +z.
    return objetivo->position() + glm::vec3(std::sin(yaw), 0, std::cos(yaw)) * (StopDistance() * factor);
}

// Averages the pushes away from living neighbours of the same class, then scales and caps the
// result. The push fades linearly with distance: at 0.5 m with a radius of 2 it weighs 0.75, at
// the radius nothing.
glm::vec3 Scr_BasicNPC::GetSeparationOffset() {
    if (separationStrength <= 0 || separationRadius <= 0) return glm::vec3(0.0f);
    const glm::vec3 pos = transform().position();
    // Summed in list order, as a pass over the whole list would.
    Rejilla().CandidatosEnOrden(pos, separationRadius, vecinos_);
    glm::vec3 suma(0.0f);
    int cuenta = 0;
    for (int i : vecinos_) {
        const Scr_BasicNPC* n = RegistrosNpc::AllNPCs[static_cast<std::size_t>(i)].get();
        if (!n || n == this || n->isDead || n->npcClass != npcClass) continue;
        const glm::vec3 otro = n->transform().position();
        const glm::vec3 dif(pos.x - otro.x, 0.0f, pos.z - otro.z);
        const float d = std::sqrt(dif.x * dif.x + dif.z * dif.z);
        // Two NPCs on the same spot give no direction, and dividing by their distance would spoil
        // the sum, so that pair is skipped.
        if (d > 0.001f && d < separationRadius) {
            suma += dif / d * (1.0f - d / separationRadius);
            ++cuenta;
        }
    }
    if (cuenta == 0) return glm::vec3(0.0f);
    glm::vec3 offset = suma / static_cast<float>(cuenta) * separationStrength;
    const float largo = glm::length(offset);
    if (largo > maxSeparationOffset) offset *= maxSeparationOffset / largo;
    return offset;
}
