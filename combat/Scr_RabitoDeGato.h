#pragma once
// The cat-tail: a hybrid weapon that strikes (plain, combo or burst) in melee and, while aiming, shoots
// projectiles from a magazine, with an optional charged shot. Reads the devices directly.
#include <glm/vec3.hpp>
#include <memory>

#include "combat/Scrb_RabitoDeGatoData.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {
class AudioSource;
class Camera;
class Transform;
}  // namespace engine

class Scr_RabitoDeGato : public engine::Component {
public:
    HUERTO_COMPONENT(Scr_RabitoDeGato)

    // Required: without it the weapon does nothing (and says so once).
    std::shared_ptr<Scrb_RabitoDeGatoData> weaponData;
    engine::Ref<engine::GameObject> prefabBullet;
    engine::Ref<engine::Transform> objetoSpawn;
    engine::Ref<engine::Transform> cameraTransform;
    engine::Ref<engine::AudioSource> audioSource;
    bool modoHibridoActivo = true;
    // The melee box sits half this far ahead; also the aim distance when the centre ray hits nothing.
    float meleeRange = 1.8f;
    glm::vec3 meleeBoxSize{0.8f, 1.0f, 1.8f};
    float bulletForce = 30;

    float nextFireTime = 0;
    int currentMag = 0;
    bool isReloading = false;
    bool isAiming = false;
    engine::Ref<engine::Camera> playerCamera;
    int comboIndex = 0;
    float lastHitTime = -999;
    float chargeTimer = 0;
    bool isCharging = false;
    bool mensajeCargaEnviado = false;
    bool cargaCompleta = false;

    bool enModoRanged() const { return modoHibridoActivo && isAiming; }

    void awake() override;
    void update() override;

    void HandleAiming();
    void HandleInput();
    void TryNormalAttack();
    void PerformRanged(int damage);
    engine::Routine BurstShoot();
    engine::Routine BurstMelee();
    void PerformMelee();
    void ExecuteMeleeHit(int damage);
    engine::Routine Reload();
    void ResetCharge();

private:
    // Paused, defeated, a pot panel open or the wielder knocked out.
    bool AtaqueBloqueado() const;
    // Where the camera's centre ray meets the world, or `fallbackDistance` along it.
    bool PuntoDeMira(float fallbackDistance, glm::vec3& point) const;

    bool avisoSinDatos_ = false;
};
