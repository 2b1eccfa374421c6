/*
 * Switches the match between playing and paused through one flag, estaActivo. ToggleMenu() flips
 * it and sets the panel, the shared pause flag, the sounds, the touch controls, the cursor and the
 * time scale from it. Restarting and leaving for the main menu go through ResetGameState() before
 * the load, because the time scale and the GameState flag live outside this component.
 */
#include "frontend/MenuEscape.h"

#include "combat/GameInput.h"
#include "data/EstadoDeMacetas.h"
#include "data/GameState.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/display/application.h"
#include "engine/input/input.h"
#include "engine/io/preferences.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "frontend/Scr_LoadingScreen.h"

void MenuEscape::awake() {
    if (engine::Text* t = labelPlayerName.get())
        t->text = engine::Preferences::shared().getString("NamePlayer", "Player");
}

void MenuEscape::update() {
    if (!GameInput::GetKeyDown(engine::KeyCode::Escape)) return;
    // Escape does nothing while one of these screens is up, so the pause menu does not open over
    // it.
    if (EstadoDeMacetas::panelIsOpen || GameState::pantallaDerrota ||
        Scr_LoadingScreen::pantallaDeCargaActiva)
        return;
    ToggleMenu();
}

void MenuEscape::ReanudarJuego() { ToggleMenu(); }

void MenuEscape::ToggleMenu() {
    // Tested here as well as in update(), because ReanudarJuego() comes straight here.
    if (GameState::pantallaDerrota) return;
    estaActivo = !estaActivo;
    if (engine::GameObject* p = panelMenu.get()) p->setActive(estaActivo);
    GameState::isPaused = estaActivo;
    PausarAudiosDeJuego(estaActivo);
    if (GameInput::IsMobile()) setTouchControlsAlpha(estaActivo ? 0.0f : 1.0f);
    if (estaActivo) {
        if (engine::AudioSource* a = fuenteAudio.get(); a && sonidoPausa) a->playOneShot(sonidoPausa);
        engine::Cursor::setLockState(engine::CursorLockMode::None);
        engine::Cursor::setVisible(true);
        engine::Time::setTimeScale(0);
    } else {
        // A panel that is still open needs the pointer, so the cursor is locked again only when
        // there is none.
        if (!EstadoDeMacetas::panelIsOpen) {
            engine::Cursor::setLockState(engine::CursorLockMode::Locked);
            engine::Cursor::setVisible(false);
        }
        engine::Time::setTimeScale(1);
    }
}

void MenuEscape::PausarAudiosDeJuego(bool pausar) {
    // Only on a toggle, so a scene-wide search is affordable.
    for (engine::AudioSource* s : engine::Engine::get().findAll<engine::AudioSource>()) {
        if (s == fuenteAudio.get()) continue;
        // Pausing picks out the sources that are playing; resuming keeps no list of them and goes
        // to every other source found.
        if (!pausar)
            s->unPause();
        else if (s->isPlaying())
            s->pause();
    }
}

void MenuEscape::ResetGameState() {
    // Sets each value outright instead of flipping it, so the result is the same whether the menu
    // was open or not. Unlike a resume, it leaves the cursor free.
    engine::Time::setTimeScale(1);
    PausarAudiosDeJuego(false);
    estaActivo = false;
    GameState::isPaused = false;
    engine::Cursor::setLockState(engine::CursorLockMode::None);
    engine::Cursor::setVisible(true);
    if (GameInput::IsMobile()) setTouchControlsAlpha(1.0f);
}

void MenuEscape::ReiniciarJuego() {
    ResetGameState();
    // Raised before the load is requested, so the new scene finds it already set.
    Scr_LoadingScreen::saltarPantallaDeCarga = true;
    engine::SceneManager::loadScene(engine::SceneManager::activeSceneName());
}

void MenuEscape::VolverAlMenuPrincipal() {
    ResetGameState();
    engine::SceneManager::loadScene(nombreMenuPrincipal);
}

void MenuEscape::SalirDelJuego() {
    engine::Log::info("Saliendo...");
    engine::Application::quit();
}

void MenuEscape::setTouchControlsAlpha(float alpha) {
    if (engine::CanvasGroup* g = canvasControlesMoviles.get()) g->alpha = alpha;
}
