/*
 * Plays a timeline when the player enters the trigger, with the movement and camera components
 * disabled until it stops. IniciarCinematica() takes control away and opens the panel; the
 * director's stopped event leads to OnCinematicFinished(), which reverses both. That event is
 * heard only while this component is enabled.
 */
#include "frontend/Scr_CinematicManager.h"

#include "combat/Scr_CameraThirdPerson.h"
#include "combat/Scr_PlayerMovement.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"

void Scr_CinematicManager::awake() {
    if (engine::GameObject* p = panelCinematica.get()) p->setActive(false);
    CambiarTexto("");
}

void Scr_CinematicManager::onEnable() {
    engine::PlayableDirector* d = timelineDirector.get();
    if (!d) return;
    engine::Ref<Scr_CinematicManager> self(this);
    stoppedSubscription_ = d->stopped.add([self](engine::PlayableDirector& director) {
        if (Scr_CinematicManager* c = self.get()) c->OnCinematicFinished(director);
    });
    // Kept apart from timelineDirector, which may point elsewhere by the time onDisable() runs:
    // the subscription must be removed from the director that gave it.
    subscribedTo_ = d;
}

void Scr_CinematicManager::onDisable() {
    if (engine::PlayableDirector* d = subscribedTo_.get()) d->stopped.remove(stoppedSubscription_);
    subscribedTo_ = nullptr;
}

void Scr_CinematicManager::onTriggerEnter(engine::Collider& other) {
    if (other.gameObject().compareTag("Player") && !cinematicaFinalizada) IniciarCinematica();
}

void Scr_CinematicManager::IniciarCinematica() {
    engine::PlayableDirector* d = timelineDirector.get();
    // Tested before control is taken, since without a director no stopped event would come to give
    // it back.
    if (!d) return;
    engine::Log::info("<color=cyan>===== Iniciando Cinemática =====</color>");
    SetControlJugador(false);
    if (engine::GameObject* p = panelCinematica.get()) p->setActive(true);
    d->play();
    // Set at the start, not the end, so that entering the trigger again during playback does not
    // restart it. With seActivaSoloUnaVez off, each entry plays the timeline.
    if (seActivaSoloUnaVez) cinematicaFinalizada = true;
}

void Scr_CinematicManager::OnCinematicFinished(engine::PlayableDirector&) {
    engine::Log::info("<color=green>===== Cinemática Finalizada =====</color>");
    SetControlJugador(true);
    if (engine::GameObject* p = panelCinematica.get()) p->setActive(false);
    CambiarTexto("");
}

void Scr_CinematicManager::CambiarTexto(const std::string& nuevoTexto) {
    if (engine::Text* t = textoSubtitulos.get()) t->text = nuevoTexto;
}

void Scr_CinematicManager::SetControlJugador(bool activo) {
    if (Scr_PlayerMovement* m = playerMovement.get()) m->setEnabled(activo);
    if (Scr_CameraThirdPerson* c = cameraLook.get()) c->setEnabled(activo);
}
