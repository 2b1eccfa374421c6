#pragma once
// The networked character's orbit camera: on the owner's machine only it turns the character and places
// the scene camera as the single-player camera does, pulled in along the whole offset when a wall is in
// the way. On every other machine it does nothing. The sensitivity comes from the settings file.
#include <glm/vec3.hpp>

#include "combat/LectorDeSensibilidad.h"
#include "data/IMovimientoJugador.h"
#include "data/IRetrocesoDeCamara.h"
#include "data/SettingsData.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/net/net_component.h"
#include "engine/physics/physics.h"

class Scr_CameraThirdPersonMultiplayer : public engine::net::NetComponent, public IRetrocesoDeCamara {
public:
    HUERTO_COMPONENT(Scr_CameraThirdPersonMultiplayer)

    using SettingsData = ::SettingsData;

    engine::Ref<engine::Transform> camaraTransform;  // the main camera when unset
    float sensibilidadMouse = 200;                   // degrees per look unit per second
    float reduccionZoom = 0.7f;
    glm::vec3 offsetCamara{1.0f, 2.0f, -3.0f};
    float hitRollFuerza = 3;
    float hitPitchFuerza = 1;
    float hitRecuperacion = 2;
    float sensibilidadMin = 1;
    float sensibilidadMax = 100;
    float rotacionX = 0;
    float rotacionY = 0;
    float hitRollActual = 0;
    float hitPitchActual = 0;
    float recoilKickSpeed = 35;
    float recoilRecoverySpeed = 6;
    float recoilPitchMax = 15;
    bool invertirDireccionRecoil = false;
    float recoilPitchActual = 0;
    float recoilPitchObjetivo = 0;
    // The networked movement among the parents when unset (held through the movement interface, which is
    // all the camera reads of it).
    engine::Ref<IMovimientoJugador> playerMovement;
    float offsetLateralMax = 0.4f;
    float velocidadTransicionLateral = 5;
    float offsetZAlSprintarOHiper = -3.5f;
    float velocidadTransicionSprint = 3;
    int capaColision = engine::LayerMask::kAllLayers;
    float radioColision = 0.2f;
    float distanciaMinima = 0.3f;
    float suavizadoColision = 15;
    float distanciaActualCamara = 0;
    float offsetXActual = 0;
    float offsetZActual = 0;
    static constexpr const char* SettingsFileName = SettingsFile::SettingsFileName;

    // Class-wide, apart from the single-player camera's: aim held in the owner's last camera step.
    static bool EstaApuntando;

    void TriggerRecoil(float fuerza) override;
    void TriggerHitShake();
    void ConfigurarMouse(bool bloquear);

    void onClientInit() override;
    void update() override;

private:
    void cameraStep();

    LectorDeSensibilidad settings_;
    static const bool resetRegistered_;
};
