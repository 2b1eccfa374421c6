#pragma once
// The orbit camera of the player's character: turns the character to its yaw, places the scene camera
// behind its shoulder with collision, and adds weapon recoil, a hit jolt and explosion jitter. The look
// sensitivity comes from the main menu's settings file and follows it while playing.
#include <glm/vec3.hpp>

#include "combat/LectorDeSensibilidad.h"
#include "data/IRetrocesoDeCamara.h"
#include "data/SettingsData.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"

class Scr_PlayerMovement;

class Scr_CameraThirdPerson : public engine::Component, public IRetrocesoDeCamara {
public:
    HUERTO_COMPONENT(Scr_CameraThirdPerson)

    // The settings file's record; the camera takes only the sensitivity from it.
    using SettingsData = ::SettingsData;

    engine::Ref<engine::Transform> camaraTransform;  // the main camera when unset
    float sensibilidadMouse = 200;                   // degrees per look unit per second
    float reduccionZoom = 0.7f;                      // while aiming
    glm::vec3 offsetCamara{1.0f, 2.0f, -3.0f};       // shoulder, height, distance (negative = behind)
    float hitRollFuerza = 3;
    float hitPitchFuerza = 1;
    float hitRecuperacion = 2;  // per second
    float sensibilidadMin = 1;
    float sensibilidadMax = 100;
    float rotacionX = 0;  // pitch, within [-40, 60]
    float rotacionY = 0;  // yaw, kept within [0, 360)
    float hitRollActual = 0;
    float hitPitchActual = 0;
    float recoilKickSpeed = 35;     // degrees per second toward the target
    float recoilRecoverySpeed = 6;  // per second
    float recoilPitchMax = 15;
    bool invertirDireccionRecoil = false;
    float recoilPitchActual = 0;
    float recoilPitchObjetivo = 0;
    engine::Ref<Scr_PlayerMovement> playerMovement;  // from the parents when unset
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
    glm::vec3 explosionShakeOffset{0.0f};
    static constexpr const char* SettingsFileName = SettingsFile::SettingsFileName;
    static constexpr float FileCheckInterval = LectorDeSensibilidad::FileCheckInterval;
    engine::CursorLockMode lockStateAnterior = engine::CursorLockMode::None;

    // Whether aim was held in the last camera step.
    static bool EstaApuntando();

    void TriggerRecoil(float fuerza) override;
    void TriggerHitShake();
    void TriggerExplosionShake(float duracion, float magnitud);
    void ConfigurarMouse(bool bloquear);

    void start() override;
    void update() override;

private:
    void loadSensitivity();
    void checkSettingsFile();
    void cameraStep();
    engine::Routine explosionShake(float duracion, float magnitud);

    LectorDeSensibilidad settings_;
    engine::RoutineHandle explosionRoutine_;

    static bool estaApuntando_;
    static const bool resetRegistered_;
};
