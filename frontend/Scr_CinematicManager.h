#pragma once
// Plays a timeline when the player walks into its trigger volume, holding the player's movement and
// look while it plays, with a subtitle panel the timeline's signals write.
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/fx/playable_director.h"
#include "engine/ui/graphic.h"

class Scr_PlayerMovement;
class Scr_CameraThirdPerson;

class Scr_CinematicManager : public engine::Component {
public:
    HUERTO_COMPONENT(Scr_CinematicManager)

    engine::Ref<engine::PlayableDirector> timelineDirector;
    engine::Ref<Scr_PlayerMovement> playerMovement;
    engine::Ref<Scr_CameraThirdPerson> cameraLook;
    engine::Ref<engine::GameObject> panelCinematica;
    engine::Ref<engine::Text> textoSubtitulos;
    bool seActivaSoloUnaVez = true;
    bool cinematicaFinalizada = false;

    void IniciarCinematica();
    void OnCinematicFinished(engine::PlayableDirector& director);
    void CambiarTexto(const std::string& nuevoTexto);

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onTriggerEnter(engine::Collider& other) override;

private:
    void SetControlJugador(bool activo);

    engine::Subscription stoppedSubscription_;
    engine::Ref<engine::PlayableDirector> subscribedTo_;
};
