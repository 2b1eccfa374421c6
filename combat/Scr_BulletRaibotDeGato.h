#pragma once
// The cat-tail's spike: on its first contact it damages a generic health, shows its impact effect and
// sticks into what it hit, where it stays for a while.
#include <vector>

#include "data/NPC_Class.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine {
class Collider;
class RigidBody;
struct Collision;
}  // namespace engine

class Scr_BulletRaibotDeGato : public engine::Component {
public:
    HUERTO_COMPONENT(Scr_BulletRaibotDeGato)

    int damage = 0;
    NPC_Class ownerClass = NPC_Class::Plant;
    engine::Ref<engine::GameObject> explosionPrefab;
    // Seconds the embedded spike stays.
    float tiempoDestruccion = 5;
    // How far behind the contact point the embedded spike's origin sits, along its flight.
    float profundidadIncrustada = 0.05f;
    // The wielder's own colliders: touching them is not the spike's hit.
    std::vector<engine::Ref<engine::Collider>> collidersAIgnorar;

    bool yaGolpeo = false;
    engine::Ref<engine::RigidBody> rb;
    engine::Ref<engine::Collider> col;

    void awake() override;
    void start() override;
    void onCollisionEnter(const engine::Collision& collision) override;

    void EmbedInSurface(const engine::Collision& collision);
};
