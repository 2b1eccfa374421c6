#pragma once
// The one weapon runtime of the player, the garlic drone and the NPC brain: it holds a weapon definition
// and its two firing profiles, and turns fire input (or an NPC's trigger) into shots, bursts, charged
// attacks, melee hits and the beam, with magazines, reloads, heat and the marigold spectral magazines.
#include <array>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "combat/BloqueoDeControl.h"
#include "data/FireMode.h"
#include "data/IDisparoEnRed.h"
#include "data/IRetrocesoDeCamara.h"
#include "data/ITeamMember.h"
#include "data/Scrb_WeaponData.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"

namespace engine {
class Animator;
class AudioSource;
class Camera;
class Collider;
struct RaycastHit;
}  // namespace engine

class Scr_Bullet;
class Scr_PlayerStats;

class Scr_WeaponController : public engine::Component {
public:
    HUERTO_COMPONENT(Scr_WeaponController)

    // One firing profile, copied from one half of the definition. The records are never edited.
    struct PerfilDisparo {
        using ClipRef = Scrb_WeaponData::ClipRef;
        using ClipList = Scrb_WeaponData::ClipList;
        using TemplateRef = Scrb_WeaponData::TemplateRef;
#define HUERTO_CAMPO_PERFIL(type, name, def) type name{};
#define HUERTO_CAMPO_PERFIL_R(type, record, asset, def) type record{};
        HUERTO_PERFIL_DISPARO(HUERTO_CAMPO_PERFIL, HUERTO_CAMPO_PERFIL, HUERTO_CAMPO_PERFIL_R)
#undef HUERTO_CAMPO_PERFIL
#undef HUERTO_CAMPO_PERFIL_R

        // The record of profile 0 (primary fields) or 1 (the fields with the suffix 2).
        static PerfilDisparo DesdeDefinicion(const Scrb_WeaponData& data, int indice);
    };

    using Colliders = std::vector<engine::Ref<engine::Collider>>;

    // Setting a different definition swaps the weapon (OnWeaponDataChanged); the same one does nothing.
    const std::shared_ptr<Scrb_WeaponData>& weaponData() const { return _weaponData; }
    void weaponData(std::shared_ptr<Scrb_WeaponData> value);

    BloqueoDeControl bloqueoDisparo;
    bool canShoot() const { return bloqueoDisparo.libre(); }
    bool animacionDisparoBloqueada = false;
    engine::Ref<Scr_PlayerStats> ownerStatsOverride;
    engine::Ref<engine::Transform> objetoSpawn;
    engine::Ref<engine::Transform> cameraTransform;
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::Animator> animator;
    bool usarSistemaAnimacionNueva = true;
    float nextFireTime = 0;
    std::array<int, 2> currentMagArr{};
    std::array<float, 2> dañoAcumuladoCempasuchil{};
    std::array<bool, 2> proximoCargadorEspectral{};
    std::array<bool, 2> cargadorEspectralActivo{};
    std::array<int, 2> currentReserveArr{};
    std::array<bool, 2> isReloadingPerfil{};
    bool isAiming = false;
    engine::Ref<engine::Camera> playerCamera;
    engine::Ref<IRetrocesoDeCamara> cameraRecoil;  // the camera among the parents of cameraTransform
    std::array<float, 2> currentHeat{};
    std::array<bool, 2> isOverheatedArr{};
    std::array<float, 2> reserveFloatAccumulator{};
    bool isFiringLaser = false;
    float laserTickTimer = 0;
    engine::Ref<engine::GameObject> laserVisualInstance;
    float chargeTimer = 0;
    bool isCharging = false;
    int chargePhase = 0;  // 0 below half charge, 1 half charged, 2 fully charged
    engine::Ref<engine::GameObject> vfxCargaCompletaInstance;
    engine::RoutineHandle resetDisparoCoroutine;
    engine::Ref<Scr_PlayerStats> playerStatsOwner;
    float magnetismoIA = 0.15f;
    float alturaApuntadoIA = 1;
    float factorPrediccion = 1;
    float suavizadoVelocidad = 10;
    engine::Ref<engine::Transform> npcAimTarget;
    glm::vec3 velocidadObjetivoSuavizada{0.0f};
    bool esArmaDeNPC = false;
    int npcPerfilForzado = 0;
    // Set by the networked weapon on the same object: a normal shot becomes a request to it (no bullet,
    // flash or sound here; they come back from the server), and what the networked game lacks is off: the
    // reload key, bursts (one shot per trigger), melee hits, the bullet of a charged release, reload voice
    // lines and beam damage to decorations.
    engine::Ref<IDisparoEnRed> disparoEnRed;
    // perfiles[1] is the very record of perfiles[0] when the definition is not hybrid.
    std::array<std::shared_ptr<const PerfilDisparo>, 2> perfiles;

    void awake() override;
    void start() override;
    void update() override;
    // A character template cannot name the scene's camera: a player's controller without one aims through
    // the main camera, and its recoil goes to the orbit camera among its parents.
    void AdoptarCamaraPrincipal();
    // Switching the weapon off cancels a running reload: the magazine stays as it was.
    void onDisable() override;

    // Profile selection and queries.
    int PerfilIndexActivo() const;
    const PerfilDisparo* PerfilActivo() const { return perfiles[PerfilIndexActivo()].get(); }
    void SetPerfilNPC(int idx) { npcPerfilForzado = idx > 0 ? 1 : 0; }
    bool isReloading() const { return isReloadingPerfil[0] || isReloadingPerfil[1]; }
    int currentMag() const { return currentMagArr[PerfilIndexActivo()]; }
    void currentMag(int value) { currentMagArr[PerfilIndexActivo()] = value; }
    int currentReserve() const { return currentReserveArr[PerfilIndexActivo()]; }
    void currentReserve(int value) { currentReserveArr[PerfilIndexActivo()] = value; }
    float HeatPercent() const;
    bool IsOverheated() const { return isOverheatedArr[PerfilIndexActivo()]; }
    float FireRateActivo() const;
    bool EsHibridaMeleeWeapon() const;
    int PerfilWeaponIndex() const;
    int PerfilMeleeIndex() const;
    float RangoMeleeDePerfil(int idx) const;
    float RangoMeleePerfilSecundario() const;
    bool TieneMunicionDisponible(int idx) const;
    bool PerfilSinMunicion(int idx) const;
    bool PerfilPrincipalSinMunicion() const;
    void ConstruirPerfiles();
    void InicializarEstadoDelArma();

    // Firing.
    void TryNormalShoot();
    void PerformAttack(int damageToApply);
    void Shoot(int damageToApply);
    float CalcularFireRateEfectivo(const PerfilDisparo& perfil) const;
    engine::Routine Reload(int idx);
    engine::Routine BurstShoot();
    engine::Routine ResetDisparo();
    void PlayChargeSound(const PerfilDisparo::ClipRef& clip);
    void DestruirVfxCarga();

    // Melee, beam, marigold.
    void MeleeHit(int damageToApply);
    void HandleLaser();
    void IniciarLaser();
    void ActualizarLaser();
    void DetenerLaser();
    bool RaycastIgnorando(const glm::vec3& origin, const glm::vec3& direction, float distance,
                          engine::RaycastHit& hit) const;
    void ActualizarLaserVisual(const glm::vec3& origin, const glm::vec3& end);
    void ForzarFinDeUso();
    void RegistrarDañoCempasuchil(int idx, int daño);
    // Marks a bullet as fired by profile idx of this weapon and installs the report through which its
    // marigold hits reach RegistrarDañoCempasuchil (only while this weapon lives).
    void InstalarReporteDeImpacto(Scr_Bullet& bala, int idx);
    void SpawnBalaEspectro(const PerfilDisparo& perfil, const glm::vec3& origin, const glm::vec3& direction,
                           const Colliders& colliders, bool esDisparoIA);

    // NPC aiming and trigger.
    void ActualizarObjetivoIA(engine::Transform* target);
    glm::vec3 ObtenerVelocidadObjetivo(engine::Transform* target) const;
    glm::vec3 ObtenerPuntoDeImpacto(engine::Transform* target) const;
    glm::vec3 CalcularPuntoDeMiraIA(engine::Transform* target) const;
    void NpcDisparar();

private:
    void Aiming();
    void HandleInput();
    void OnWeaponDataChanged();
    // The steps of an attack, on a given profile (a burst keeps the profile it started with).
    void AtacarConPerfil(int idx, int damageToApply);
    void DispararConPerfil(int idx, int damageToApply);
    void GolpeMeleeConPerfil(int idx, int damageToApply);
    void IniciarRecarga(int idx);
    void TerminarCarga();
    // Where an attack aims: the NPC target's lead point, else the centre of the view, else straight out of
    // the muzzle for `alcance`.
    glm::vec3 PuntoDeMira(float distanciaRayo, float alcanceSinImpacto) const;
    engine::Transform& Boca() const;
    bool EstaMoviendose() const;
    void SetBoolsDisparoAntiguo(bool quieto, bool movimiento);

    std::shared_ptr<Scrb_WeaponData> _weaponData;
    std::array<engine::RoutineHandle, 2> recargas_{};
    int perfilDeCarga_ = 0;  // the profile a running charge belongs to
};
