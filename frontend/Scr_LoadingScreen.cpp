/*
 * Runs the overlay on two routines: one waits the fixed time and calls TerminarCarga, the other
 * changes the tip until cargaTerminada is set. That flag steers the rest: while it is false,
 * update keeps the cursor free and SetPlayer locks the player it receives. TerminarCarga sets it
 * once and hands control back, and onDisable does the release itself if the screen goes away
 * earlier.
 */
#include "frontend/Scr_LoadingScreen.h"

#include "combat/Scr_Abilities.h"
#include "combat/Scr_PlayerMovement.h"
#include "combat/Scr_WeaponController.h"
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/ui/graphic.h"

void Scr_LoadingScreen::awake() {
    if (saltarPantallaDeCarga) {
        // Consumed on reading, so the skip applies to one screen and the next one shows as usual.
        saltarPantallaDeCarga = false;
        pantallaDeCargaActiva = false;
        gameObject().setActive(false);
        return;
    }
    pantallaDeCargaActiva = true;
}

void Scr_LoadingScreen::start() {
    AplicarCursorDeCarga();
    startRoutine(RutinaCarga());
    if (textoConsejo && !consejos.empty()) startRoutine(RutinaConsejos());
}

void Scr_LoadingScreen::update() {
    // Undoes any cursor lock another component set while the screen is up.
    if (!cargaTerminada) AplicarCursorDeCarga();
}

void Scr_LoadingScreen::onEnable() { UnirseAlRegistro(); }

void Scr_LoadingScreen::onDisable() {
    SalirDelRegistro();
    // Removed while loading (its scene unloaded, its object switched off): its routines are gone, so
    // nothing would ever end it. Pausing must work again and the player must not stay held.
    if (cargaTerminada) return;
    pantallaDeCargaActiva = false;
    BloquearJugador(false);
}

void Scr_LoadingScreen::AplicarCursorDeCarga() {
    engine::Cursor::setLockState(engine::CursorLockMode::None);
    engine::Cursor::setVisible(true);
}

engine::Routine Scr_LoadingScreen::RutinaCarga() {
    // Real time, so a paused or slowed game clock does not lengthen the wait.
    co_await engine::wait::realSeconds(tiempoDeCarga);
    TerminarCarga();
}

engine::Routine Scr_LoadingScreen::RutinaConsejos() {
    while (!cargaTerminada) {
        MostrarConsejoAleatorio();
        // The flag is looked at only after each wait. With the default times, tips appear at 0 and
        // 7.6 seconds, and the wake at 15.2 finds loading over.
        co_await engine::wait::realSeconds(intervaloConsejos);
    }
}

void Scr_LoadingScreen::MostrarConsejoAleatorio() {
    const int n = static_cast<int>(consejos.size());
    if (n == 0) return;
    // A draw equal to the previous tip is repeated below. A single tip is exempt, since that loop
    // would then never end.
    int i = engine::Random::range(0, n);
    while (n > 1 && i == ultimoIndiceConsejo) i = engine::Random::range(0, n);
    ultimoIndiceConsejo = i;
    if (engine::Text* t = textoConsejo.get()) t->text = consejos[static_cast<std::size_t>(i)];
}

void Scr_LoadingScreen::SetPlayer(engine::GameObject* obj) {
    // A null object keeps the references to the previous player.
    if (!obj) return;
    playerMovement = obj->getComponent<Scr_PlayerMovement>();
    weaponController = obj->getComponent<Scr_WeaponController>();
    abilities = obj->getComponent<Scr_Abilities>();
    if (!playerMovement)
        engine::Log::warning("Scr_LoadingScreen: el objeto spawneado no tiene Scr_PlayerMovement.");
    if (!weaponController)
        engine::Log::warning("Scr_LoadingScreen: el objeto spawneado no tiene Scr_WeaponController.");
    if (!abilities) engine::Log::warning("Scr_LoadingScreen: el objeto spawneado no tiene Scr_Abilities.");
    // Covers both orders of events: a player spawned during loading is locked, one spawned after
    // it is left free.
    BloquearJugador(!cargaTerminada);
}

void Scr_LoadingScreen::BloquearJugador(bool bloquear) {
    // Under a reason of its own, so ending the screen never frees a lock another component holds.
    constexpr MotivoDeBloqueo motivo = MotivoDeBloqueo::PantallaDeCarga;
    if (Scr_PlayerMovement* m = playerMovement.get()) m->bloqueoMovimiento.fijar(motivo, bloquear);
    if (Scr_WeaponController* w = weaponController.get()) w->bloqueoDisparo.fijar(motivo, bloquear);
    if (Scr_Abilities* a = abilities.get()) a->bloqueoHabilidades.fijar(motivo, bloquear);
}

void Scr_LoadingScreen::TerminarCarga() {
    // A second call must not fire the trigger or take the cursor again.
    if (cargaTerminada) return;
    // From here on update leaves the cursor alone; otherwise it would undo the lock below on its
    // next run.
    cargaTerminada = true;
    if (engine::Animator* a = panelAnimator.get()) a->setTrigger(triggerTerminarCarga);
    engine::Cursor::setLockState(engine::CursorLockMode::Locked);
    engine::Cursor::setVisible(false);
    BloquearJugador(false);
    pantallaDeCargaActiva = false;
}
