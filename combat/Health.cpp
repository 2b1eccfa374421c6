/*
 * Runs damage and healing through TakeDamage, which clamps the value, raises OnHealthChanged,
 * rewrites the number and, at zero, calls ManejarMuerte. RecibirAtaque wraps the same path and
 * adds whether the hit killed.
 */
#include "combat/Health.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/graphic.h"

void Health::awake() { currentHealth = maxHealth; }

void Health::Start() {
    currentHealth = maxHealth;
    if (tipoDeEntidad == EntityType::Jugador) {
        const bool planta = faccion == PlayerFaction::Planta;
        if (engine::Image* frame = hudImageContainer.get()) frame->sprite = planta ? hudPlanta : hudZombie;
        if (engine::Image* heart = corazonImageContainer.get())
            heart->sprite = planta ? corazonPlanta : corazonZombie;
    }
    refreshTexts();
}

void Health::TakeDamage(float amount) {
    // Leaving at zero keeps later hits from running the death handler again, and stops healing
    // from reviving.
    if (currentHealth <= 0 || !std::isfinite(amount)) return;
    currentHealth = std::max(0.0f, std::min(currentHealth - amount, maxHealth));
    // A maximum of 0 reads as no health at all rather than 0 / 0.
    OnHealthChanged.raise(maxHealth > 0 ? currentHealth / maxHealth : 0.0f);
    refreshTexts();
    if (currentHealth <= 0) ManejarMuerte();
}

bool Health::RecibirAtaque(int daño, const FuenteDeDaño& fuente) {
    (void)fuente;
    // Read before the hit so that only the killing blow returns true: with 10 health, 15 damage
    // returns true and the next hit false.
    const bool vivo = EstaVivo();
    TakeDamage(static_cast<float>(daño));
    return vivo && !EstaVivo();
}

void Health::ManejarMuerte() {
    if (tipoDeEntidad == EntityType::Jugador) {
        if (engine::Component* movement = movimientoJugador.get()) movement->setEnabled(false);
        engine::Log::info("Jugador derrotado.");
    } else {
        engine::destroy(gameObject());
    }
}

void Health::refreshTexts() {
    char shown[32];
    // Rounded up, so 0.4 health left shows as 1 and the text reads 0 only when none remains.
    std::snprintf(shown, sizeof shown, "%.0f", static_cast<double>(std::ceil(currentHealth)));
    engine::Text* text = tipoDeEntidad == EntityType::Jugador ? playerHealthText.get() : healthTextIA.get();
    if (text) text->text = shown;
}
