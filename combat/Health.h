#pragma once
// A general float health with a damage entry point and a death handler that derived components may
// replace: the legacy enemy's health and the base of the tombstone health bridge. Not the player's.
#include "data/IAtacable.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_assets.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class Health : public engine::Component, public IAtacable {
public:
    HUERTO_COMPONENT(Health)

    enum class EntityType : int { Jugador = 0, IA = 1 };
    enum class PlayerFaction : int { Planta = 0, Zombie = 1 };

    EntityType tipoDeEntidad = EntityType::Jugador;
    float maxHealth = 100;
    // Full from creation, so a hit that lands before the start step counts.
    float currentHealth = 100;
    PlayerFaction faccion = PlayerFaction::Planta;

    // Jugador: HUD number, frame and heart (sprites by faction).
    engine::Ref<engine::Text> playerHealthText;
    engine::Ref<engine::Image> hudImageContainer;
    engine::SpriteHandle hudPlanta;
    engine::SpriteHandle hudZombie;
    engine::Ref<engine::Image> corazonImageContainer;
    engine::SpriteHandle corazonPlanta;
    engine::SpriteHandle corazonZombie;
    // IA: the number above the actor.
    engine::Ref<engine::Text> healthTextIA;
    // Jugador: switched off at death.
    engine::Ref<engine::Component> movimientoJugador;

    // currentHealth / maxHealth after each damage; 0 with a maximum of 0 or less.
    engine::Event<float> OnHealthChanged;

    void awake() override;
    void start() override { Start(); }

    virtual void Start();
    // A negative amount heals, up to the maximum. Ignored once health is gone, and for a non-finite amount.
    virtual void TakeDamage(float amount);
    virtual void ManejarMuerte();

    // As a combat target: of no side; any attack's amount goes to TakeDamage.
    TipoAtacable TipoDeAtacable() const override { return TipoAtacable::Salud; }
    NPC_Class GetTeamClass() const override { return NPC_Class::Neutro; }
    engine::Transform* ObtenerTransform() override { return &transform(); }
    bool EstaVivo() const override { return currentHealth > 0; }
    bool RecibirAtaque(int daño, const FuenteDeDaño& fuente) override;

protected:
    void refreshTexts();
};
