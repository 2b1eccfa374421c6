#pragma once
// The room-code prototype's character controller: walking, sprint, jump and gravity, and a plain orbit
// camera, acting only on the machine whose room view it is; other machines' copies switch their camera
// off and do nothing.
#include <glm/vec3.hpp>

#include "combat/LectorDeSensibilidad.h"
#include "data/SettingsData.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/net/room_behaviour.h"

namespace engine {
class Animator;
class AudioSource;
class CharacterController;
}  // namespace engine

class Scr_AbilitySoundManager;

class Scr_PlayerMovementMP : public engine::RoomBehaviour {
public:
    HUERTO_COMPONENT(Scr_PlayerMovementMP)

    using SettingsData = ::SettingsData;  // the reader's view: only sensitivity01 is used

    float speed = 5;         // m/s
    float gravity = -9.81f;  // m/s²
    float jumpHeight = 5;    // m
    float sprintingSpeedMultiplier = 7;
    float speedMultiplier = 1;
    float jumpMultiplier = 1;
    bool isSprinting = false;
    float sprintSpeed = 1;
    bool isGrounded = false;
    glm::vec3 velocityG{0.0f};  // only y changes
    engine::Ref<engine::CharacterController> characterController;
    static constexpr float reduccionApuntando = 0.5f;
    static constexpr float multiplicadorRetroceso = 0.5f;  // on backward input
    engine::Ref<engine::Transform> groundCheck;
    float sphereRadius = 0.3f;
    int groundMask = 0;
    engine::Ref<engine::Animator> animator;
    bool canMove = true;  // false: gravity only

    engine::Ref<engine::Transform> camaraTransform;  // the main camera when unset
    float sensibilidadMouse = 200;                   // degrees per look unit per second
    float reduccionZoom = 0.7f;                      // while aiming
    glm::vec3 offsetCamara{1.0f, 2.0f, -3.0f};
    float hitRollFuerza = 3;
    float hitPitchFuerza = 1;
    float hitRecuperacion = 2;  // per second
    float sensibilidadMin = 1;
    float sensibilidadMax = 100;
    float rotacionX = 0;  // pitch, within [-40, 60]
    float rotacionY = 0;  // yaw
    float hitRollActual = 0;
    float hitPitchActual = 0;
    static constexpr const char* SettingsFileName = SettingsFile::SettingsFileName;
    static constexpr float FileCheckInterval = LectorDeSensibilidad::FileCheckInterval;

    engine::Ref<engine::AudioSource> audioSource;  // from the object when unset
    std::vector<engine::AudioClipPtr> jumpSounds;
    bool isJumpSoundPlaying = false;
    bool hiperActivo = false;
    engine::Ref<Scr_AbilitySoundManager> soundManager;

    bool EstaApuntando() const { return estaApuntando_; }
    bool IsGrounded() const { return isGrounded; }

    void ConfigurarMouse(bool bloquear);
    void TriggerHitShake();
    void ActivarModoHiper(Scr_AbilitySoundManager* manager);
    void DesactivarModoHiper();

    void start() override;
    void update() override;

private:
    void movementStep(float dt);
    void applyGravity(float dt);
    void playJumpSound();
    void cameraStep(float dt);

    LectorDeSensibilidad settings_;
    bool estaApuntando_ = false;
    bool sinReferencias_ = false;  // warned at start; the controller then does nothing
};
