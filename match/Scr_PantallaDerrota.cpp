/*
 * Runs the defeat from its trigger to the next scene load. ManejarDerrota, which awake wires to
 * the structure-destroyed event, and ManejarDerrotaInmediata meet in IniciarDerrota, whose flag
 * lets a single start through. RutinaDerrota then changes the global state (time scale, audio
 * pause, GameState, cursor) and starts the panel's entry. ReiniciarPartida and VolverAlMenu both
 * end in RutinaFadeYCargar, which undoes that state before loading. Entry and fade count unscaled
 * time, because the time scale is 0 by then.
 */
#include "match/Scr_PantallaDerrota.h"

#include <algorithm>
#include <cmath>

#include "combat/Scr_PlayerUI.h"
#include "data/GameState.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_manager.h"
#include "engine/core/static_reset.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "match/EstructuraSalud.h"

namespace {
constexpr double kEsperaDerrota = 3.0;

void liberarCursor() {
    engine::Cursor::setLockState(engine::CursorLockMode::None);
    engine::Cursor::setVisible(true);
}
}  // namespace

engine::Ref<Scr_PantallaDerrota> Scr_PantallaDerrota::instance_;
// The flag exists so that the registration runs during static initialization; the callback clears
// the static reference, which is not tied to the life of one scene.
const bool Scr_PantallaDerrota::resetRegistered_ = engine::StaticReset::add([] { instance_ = nullptr; });

Scr_PantallaDerrota* Scr_PantallaDerrota::Instance() { return instance_.get(); }

void Scr_PantallaDerrota::awake() {
    instance_ = this;
    if (engine::GameObject* p = panelDerrota.get()) {
        p->setActive(false);
        // RutinaEntradaPanel gives up without a group, so one is added when the panel has none.
        engine::CanvasGroup* g = p->getComponent<engine::CanvasGroup>();
        if (!g) g = &p->addComponent<engine::CanvasGroup>();
        g->alpha = 0;
        cgPanel = g;
    }
    if (engine::Image* f = imagenFadeNegro.get()) {
        f->color.a = 0;
        f->gameObject().setActive(false);
    }
    // The event is static and the handler captures this, so onDestroy has to remove it before the
    // component goes.
    subDestruida_ = EstructuraSalud::OnAlgunaEstructuraDestruida.add([this] { ManejarDerrota(); });
}

void Scr_PantallaDerrota::onDestroy() { EstructuraSalud::OnAlgunaEstructuraDestruida.remove(subDestruida_); }

void Scr_PantallaDerrota::ManejarDerrota() { IniciarDerrota(true); }

void Scr_PantallaDerrota::ManejarDerrotaInmediata() { IniciarDerrota(false); }

// A second structure falling or a KO hand-over while the defeat shows would replay its sound and entry.
void Scr_PantallaDerrota::IniciarDerrota(bool conEspera) {
    // The flag is set before the wait, so an immediate start that arrives during the 3 seconds is
    // dropped too and does not shorten them.
    if (derrotaIniciada_) return;
    derrotaIniciada_ = true;
    startRoutine(RutinaDerrota(conEspera));
}

engine::Routine Scr_PantallaDerrota::RutinaDerrota(bool conEspera) {
    // GameState::pantallaDerrota is still false during this wait, so the KO screen can still open
    // and count until the defeat takes over.
    if (conEspera) co_await engine::wait::realSeconds(kEsperaDerrota);
    engine::Time::setTimeScale(0);
    GameState::pantallaDerrota = true;
    liberarCursor();
    if (Scr_PlayerUI* ui = Scr_PlayerUI::Instance()) ui->SetVisibilidadUIVidaYHabilidades(false);
    if (engine::AudioSource* a = fuenteAudio.get(); a && sonidoDerrota) {
        // Must come before the listener is paused below, or the defeat sound would be silenced
        // with everything else.
        a->ignoreListenerPause = true;
        a->playOneShot(sonidoDerrota);
    }
    engine::AudioListener::setPause(true);
    startRoutine(RutinaEntradaPanel());
}

engine::Routine Scr_PantallaDerrota::RutinaEntradaPanel() {
    engine::GameObject* p = panelDerrota.get();
    if (!p || !cgPanel) co_return;
    const glm::vec3 fin =
        p->getComponent<engine::RectTransform>() ? p->transform().localScale() : glm::vec3(1);
    const glm::vec3 inicio = fin * panelEscalaInicio;
    cgPanel->alpha = 0;
    p->transform().setLocalScale(inicio);
    p->setActive(true);
    // A duration of 0 or less skips the loop, and with it the division; the lines after it still
    // set the final alpha and scale.
    for (float t = 0; t < panelFadeDuracion;) {
        co_await engine::wait::nextFrame();
        t += engine::Time::unscaledDeltaTime();
        const float a = std::clamp(t / panelFadeDuracion, 0.0f, 1.0f);
        // Cubic ease-out: halfway, a = 0.5 gives e = 1 - 0.125 = 0.875, so a panel growing from
        // 0.85 to 1 is already at about 0.98.
        const float e = 1 - (1 - a) * (1 - a) * (1 - a);
        if (engine::CanvasGroup* g = cgPanel.get()) g->alpha = e;
        if (engine::GameObject* panel = panelDerrota.get())
            panel->transform().setLocalScale(inicio + (fin - inicio) * e);
    }
    if (engine::CanvasGroup* g = cgPanel.get()) g->alpha = 1;
    if (engine::GameObject* panel = panelDerrota.get()) panel->transform().setLocalScale(fin);
}

void Scr_PantallaDerrota::ReiniciarPartida() { FadeYCargar(engine::SceneManager::activeSceneName()); }

void Scr_PantallaDerrota::VolverAlMenu() { FadeYCargar(nombreMenuPrincipal); }

// One fade at a time: a second click during it would only queue the same load again.
void Scr_PantallaDerrota::FadeYCargar(const std::string& escena) {
    if (carga_.running()) return;
    carga_ = startRoutine(RutinaFadeYCargar(escena));
}

// The name is taken by value because the routine lives on across frames, when the caller's string
// may be gone.
engine::Routine Scr_PantallaDerrota::RutinaFadeYCargar(std::string escena) {
    if (engine::Image* f = imagenFadeNegro.get()) {
        f->color.a = 0;
        f->gameObject().setActive(true);
        for (float t = 0; t < duracionFade;) {
            co_await engine::wait::nextFrame();
            t += engine::Time::unscaledDeltaTime();
            if (engine::Image* img = imagenFadeNegro.get())
                img->color.a = std::clamp(t / duracionFade, 0.0f, 1.0f);
        }
        if (engine::Image* img = imagenFadeNegro.get()) img->color.a = 1;
    }
    // Time scale, audio pause and the GameState flags are global and would carry over into the
    // loaded scene. They are restored even when there is no fade image, in which case the load
    // follows at once.
    engine::Time::setTimeScale(1);
    engine::AudioListener::setPause(false);
    GameState::isPaused = false;
    GameState::pantallaDerrota = false;
    liberarCursor();
    engine::SceneManager::loadScene(escena);
}
