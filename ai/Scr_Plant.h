#pragma once
// A planted defender set in a pot or sown by an ability. For now it holds its definition, its health,
// the burn it can suffer and its death.
#include <memory>

#include "data/IAtacable.h"
#include "data/IPlantaSembrable.h"
#include "data/ITeamMember.h"
#include "data/Scrb_PlantData.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {
class Animator;
}

class Scr_Plant : public engine::Component, public ITeamMember, public IAtacable, public IPlantaSembrable {
public:
    HUERTO_COMPONENT(Scr_Plant)

    engine::Ref<engine::Animator> animator;
    // Assigned right after the plant is created, before it starts.
    std::shared_ptr<const Scrb_PlantData> data;

    int currentHealth = 0;
    bool isAttacking = false;
    engine::RoutineHandle quemaduraCoroutine;
    engine::Event<> OnPlantDeath;

    // Sown by an ability slot.
    void AsignarDataSembrada(std::shared_ptr<const Scrb_PlantData> d) override { data = std::move(d); }
    engine::Event<>& EventoDeMuerte() override { return OnPlantDeath; }

    void start() override;

    bool IsDead() const { return isDead_; }
    NPC_Class GetTeamClass() const override;

    // Ignored when dead; health never goes below 0 and reaching 0 kills.
    void TakeDamage(int damage);
    // Replaces a running burn; the first tick comes one interval after the start.
    void AplicarQuemadura(int dañoPorTick, float intervalo, float duracion) override;

    TipoAtacable TipoDeAtacable() const override { return TipoAtacable::Planta; }
    engine::Transform* ObtenerTransform() override { return &transform(); }
    bool EstaVivo() const override { return !isDead_; }
    bool RecibirAtaque(int daño, const FuenteDeDaño& fuente) override;

private:
    engine::Routine RutinaQuemadura(int dañoPorTick, float intervalo, float duracion);
    void Die();

    bool isDead_ = false;
};
