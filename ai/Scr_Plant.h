#pragma once
// A planted defender set in a pot or sown by an ability: by its definition's kind it shoots, bursts, bites,
// heals its side, or waits for an enemy to come close and then blows up, goes off as a mine or freezes.
// It fights for the Plant side and is listed among the NPCs' targets while it lives.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "data/IAtacable.h"
#include "data/IPlantaSembrable.h"
#include "data/ITeamMember.h"
#include "data/Scrb_PlantData.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"

namespace engine {
class Animator;
class Collider;
}  // namespace engine

class Scr_Plant : public engine::Component, public ITeamMember, public IAtacable, public IPlantaSembrable {
public:
    HUERTO_COMPONENT(Scr_Plant)

    engine::Ref<engine::Animator> animator;
    // Assigned right after the plant is created, before it starts.
    std::shared_ptr<const Scrb_PlantData> data;

    float detectionRange = 12;
    // Blend factor per second toward targetRotation.
    float rotationSpeed = 6;
    float idleLookInterval = 3;
    // Degrees to either side.
    float idleLookAngle = 70;
    float aimHeightOffset = 1;

    glm::quat targetRotation{1, 0, 0, 0};
    float idleTimer = 0;
    int currentHealth = 0;
    // One attack routine at a time.
    bool isAttacking = false;
    // A bomb that has gone off.
    bool isSleeping = false;
    // The child named "ShootPoint".
    engine::Ref<engine::Transform> spawnPoint;
    engine::RoutineHandle quemaduraCoroutine;
    // Raised once at death.
    engine::Event<> OnPlantDeath;

    // Sown by an ability slot.
    void AsignarDataSembrada(std::shared_ptr<const Scrb_PlantData> d) override { data = std::move(d); }
    engine::Event<>& EventoDeMuerte() override { return OnPlantDeath; }

    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;

    bool IsDead() const { return isDead_; }
    NPC_Class GetTeamClass() const override;

    // Ignored when dead or negative; health never goes below 0 and reaching 0 kills.
    void TakeDamage(int damage);
    // Replaces a running burn; the first tick comes one interval after the start. An interval of 0 or
    // less is refused.
    void AplicarQuemadura(int dañoPorTick, float intervalo, float duracion) override;

    // The nearest enemy (a Zombie player, else a Zombie basic NPC, on a collider's own object) within the
    // radius, by object position; the first found on ties.
    engine::Transform* GetClosestEnemy(float radio);
    // Where to shoot: a basic NPC is led by its velocity over the bullet's flight time, anything else aimed
    // at where it stands; raised by aimHeightOffset.
    glm::vec3 PredictTargetPosition(const engine::Transform& objetivo) const;

    TipoAtacable TipoDeAtacable() const override { return TipoAtacable::Planta; }
    engine::Transform* ObtenerTransform() override { return &transform(); }
    bool EstaVivo() const override { return !isDead_; }
    bool RecibirAtaque(int daño, const FuenteDeDaño& fuente) override;

private:
    // Watches for the nearest enemy and turns to it (idle looks when none); a fighter attacks it when it
    // is within the kind's attack range.
    void Vigilar(bool pelear, float dt);
    void MiradaOciosa(float dt);
    void DisparoDeProximidad();
    float RangoDeAtaque() const;
    void DispararBala(const glm::vec3& puntoDeMira);
    void Disparar(const engine::Transform* objetivo);
    void Golpear(engine::Transform& objetivo);
    // The enemy target on each collider within the radius; a body with several colliders counts once per
    // collider.
    template <class Fn>
    void ParaCadaEnemigoEn(float radio, Fn&& fn);
    int Superpuestos(float radio);
    void Disparo(const char* trigger);
    void Die();

    engine::Routine RutinaAtaque(engine::Ref<engine::Transform> objetivo);
    engine::Routine RutinaBomba();
    engine::Routine RutinaMina();
    engine::Routine RutinaCongelar();
    engine::Routine RutinaCurar();
    engine::Routine RutinaQuemadura(int dañoPorTick, float intervalo, float duracion);

    bool isDead_ = false;
    // Overlap results, kept to spare an allocation in every frame's watch.
    std::vector<engine::Collider*> superpuestos_;
};
