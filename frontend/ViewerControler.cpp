/*
 * Leads the player from a side, through a group, to an unlocked variant, and then loads the match.
 * Choosing a side opens its default group. Opening a group shows its variant panel and puts its
 * base in the viewer, but personajeSeleccionado changes only in SeleccionarPersonaje.
 * EmpezarPartida hands that choice to EntregaDeSeleccion and sets cargaPendiente_, which nothing
 * here clears, so the choosing methods return early from then on. Refused variants pass through
 * Desbloqueado, which restarts a single fading notice.
 */
#include "frontend/ViewerControler.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/ui/graphic.h"
#include "frontend/CharacterViewer.h"
#include "frontend/EntregaDeSeleccion.h"
#include "frontend/Scr_MapSelectorManager.h"
#include "frontend/audioControler.h"

namespace {
constexpr const char* kEtiqueta = "[ViewerControler]";
}

// vandoActual is still 0 here unless the scene set it, so the same-side test in ElegirVando lets
// this first choice through.
void ViewerControler::start() {
    ElegirVando(kBandoPlanta);
    Cue(kCueInicio);
}

void ViewerControler::Cue(int i) {
    if (::audioControler* a = audioControler.get()) a->audioCall(i);
}

void ViewerControler::ElegirVando(int side) {
    if (cargaPendiente_) return;
    if (side == vandoActual) {
        engine::Log::info("Ya estas en ese bando");
        return;
    }
    isPlant = side != kBandoZombie;
    // Only the base of the default group is used; the panel that opens belongs to the entry of
    // grupos with that same base.
    SeleccionarGrupo((isPlant ? grupoPlantaDefault : grupoZombieDefault).personajeBase);
    vandoActual = side;
    MostrarPersonajes();
}

// The first group with this base wins. Picking the group already shown keeps its panel open, but
// plays the cue again and returns the viewer to the base.
void ViewerControler::SeleccionarGrupo(const CharacterRef& base) {
    if (cargaPendiente_ || !base) return;
    const auto it = std::find_if(grupos.begin(), grupos.end(),
                                 [&](const PersonajeGrupo& g) { return g.personajeBase == base; });
    if (it == grupos.end()) {
        engine::Log::warning("[ViewerControler] No se encontró un grupo para: " + base->characterName);
        return;
    }
    const int encontrado = static_cast<int>(it - grupos.begin());
    // The sign is tested before the cast because -1, the value before any group, would turn into a
    // huge unsigned index.
    if (encontrado != grupoActual && grupoActual >= 0 &&
        static_cast<std::size_t>(grupoActual) < grupos.size())
        if (engine::GameObject* p = grupos[static_cast<std::size_t>(grupoActual)].panelVariantes.get())
            p->setActive(false);
    if (engine::GameObject* p = it->panelVariantes.get()) p->setActive(true);
    grupoActual = encontrado;
    Cue(kCueGrupo);
    engine::Log::info("Seleccionado: " + base->characterName);
    // Shown, not chosen: the group's base variant is played only once pressed as a variant.
    if (CharacterViewer* v = characterViewerScript.get()) v->ChangeCharacter(base);
}

void ViewerControler::MostrarPersonajes() {
    if (CharacterSelector.size() < 2) return;
    if (engine::GameObject* o = CharacterSelector[0].get()) o->setActive(isPlant);
    if (engine::GameObject* o = CharacterSelector[1].get()) o->setActive(!isPlant);
}

// The callers rule out a null variant first, since the warning reads its name.
bool ViewerControler::Desbloqueado(const CharacterRef& v, const char* intento) {
    if (EntregaDeSeleccion::Desbloqueado(v)) return true;
    engine::Log::warning(std::string("[ViewerControler] Intento de ") + intento +
                         " variante bloqueada: " + v->characterName);
    MostrarFeedbackBloqueo();
    return false;
}

void ViewerControler::PreviewPersonaje(const CharacterRef& v) {
    if (cargaPendiente_ || !v || !v->prefab || !Desbloqueado(v, "previsualizar")) return;
    if (CharacterViewer* viewer = characterViewerScript.get()) viewer->ChangeCharacter(v);
}

// A refused variant leaves the earlier choice in place. PreviewPersonaje runs the same tests again
// before it changes the viewer.
void ViewerControler::SeleccionarPersonaje(const CharacterRef& v) {
    if (cargaPendiente_ || !v || !v->prefab || !Desbloqueado(v, "seleccionar")) return;
    personajeSeleccionado = v;
    PreviewPersonaje(v);
}

void ViewerControler::EmpezarPartida() {
    if (cargaPendiente_) return;
    if (!personajeSeleccionado) {
        engine::Log::warning("[ViewerControler] Intento de empezar partida sin un personaje seleccionado.");
        return;
    }
    // personajeSeleccionado is a public field that can be set without SeleccionarPersonaje, so the
    // lock is tested again here.
    if (!Desbloqueado(personajeSeleccionado, "empezar partida con")) return;
    // Set before the confirmation and any wait, so a second press during the sound cannot queue
    // another load.
    cargaPendiente_ = true;
    const float espera =
        EntregaDeSeleccion::Confirmar(personajeSeleccionado, kEtiqueta, audioSource.get(), selectSound,
                                      selectSoundVolume, waitForSoundBeforeLoad);
    // A negative result means load at once; 0.8 would load after 0.8 seconds.
    if (espera >= 0)
        startRoutine(LoadSceneAfterDelay(espera));
    else
        LoadGameplayScene();
}

engine::Routine ViewerControler::LoadSceneAfterDelay(float seconds) {
    co_await engine::wait::seconds(seconds);
    LoadGameplayScene();
}

void ViewerControler::LoadGameplayScene() {
    if (Scr_MapSelectorManager::HayMapaSeleccionado()) {
        engine::SceneManager::loadScene(Scr_MapSelectorManager::MapaSeleccionado());
        return;
    }
    engine::Log::warning(
        "[ViewerControler] No se encontró un mapa seleccionado (Scr_MapSelectorManager.MapaSeleccionado "
        "vacío). Se usará el mapa por defecto configurado en el Inspector: '" +
        gameplaySceneName + "'.");
    engine::SceneManager::loadScene(gameplaySceneName);
}

void ViewerControler::MostrarFeedbackBloqueo() {
    if (!lockedFeedbackText) return;
    // Stopping the running notice keeps two routines from writing the text's alpha in turn.
    stopRoutine(feedbackRoutine);
    feedbackRoutine = startRoutine(FeedbackBloqueoRoutine());
}

// With the default times the notice lasts about 0.25 + 1.2 + 0.25 = 1.7 seconds. The text is
// looked up again after each wait because it may be destroyed meanwhile.
engine::Routine ViewerControler::FeedbackBloqueoRoutine() {
    engine::Text* t = lockedFeedbackText.get();
    if (!t) co_return;
    t->gameObject().setActive(true);
    engine::Color c = t->color;
    co_await FundirFeedback(true, c);
    if (engine::Text* x = lockedFeedbackText.get()) x->color = c.withAlpha(1);
    co_await engine::wait::seconds(lockedFeedbackVisibleTime);
    co_await FundirFeedback(false, c);
    if (engine::Text* x = lockedFeedbackText.get()) {
        x->color = c.withAlpha(0);
        x->gameObject().setActive(false);
    }
    feedbackRoutine = {};
}

engine::Routine ViewerControler::FundirFeedback(bool entrada, engine::Color c) {
    // A fade time of 0 skips the loop, and with it the division; the caller sets the final alpha.
    // With 0.25 seconds and frames of 0.1, k runs 0.4, 0.8, then 1.2 clamped to 1.
    for (float s = 0; s < lockedFeedbackFadeTime;) {
        s += engine::Time::deltaTime();
        const float k = std::clamp(s / lockedFeedbackFadeTime, 0.0f, 1.0f);
        if (engine::Text* x = lockedFeedbackText.get()) x->color = c.withAlpha(entrada ? k : 1 - k);
        co_await engine::wait::nextFrame();
    }
}
