#include "netplay/Scr_WeaponControllerMultiplayer.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "combat/DisparoDeArma.h"
#include "combat/Scr_Bullet.h"
#include "combat/Scr_PlayerStats.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/net/net_object.h"
#include "engine/net/net_session.h"
#include "engine/render/camera.h"

namespace {
bool Finito(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

void Scr_WeaponControllerMultiplayer::registerRemoteCalls() {
    registerServerCall(kServerRequestShoot, [this](engine::net::ByteReader& r, engine::net::ConnectionId) {
        ServerRequestShoot(r);
    });
    registerObserverCall(kRpcPlayShootEffects, [this](engine::net::ByteReader&) { RpcPlayShootEffects(); });
}

void Scr_WeaponControllerMultiplayer::onCreated() {
    arma = getComponent<Scr_WeaponController>();
    if (Scr_WeaponController* w = arma.get()) w->disparoEnRed = this;
}

// Only the owner's machine reads input: a dedicated server and the observers keep the runtime off (its
// fields still serve the server's checks and everyone's shot effects).
void Scr_WeaponControllerMultiplayer::onServerInit() {
    if (Scr_WeaponController* w = arma.get()) w->setEnabled(false);
}

void Scr_WeaponControllerMultiplayer::onClientInit() {
    Scr_WeaponController* w = arma.get();
    if (!w) return;
    w->setEnabled(isOwner());
    if (!isOwner()) return;
    w->AdoptarCamaraPrincipal();
}

const std::shared_ptr<Scrb_WeaponData>& Scr_WeaponControllerMultiplayer::weaponData() const {
    static const std::shared_ptr<Scrb_WeaponData> ninguna;
    const Scr_WeaponController* w = arma.get();
    return w ? w->weaponData() : ninguna;
}

void Scr_WeaponControllerMultiplayer::weaponData(std::shared_ptr<Scrb_WeaponData> value) {
    Scr_WeaponController* w = arma.get();
    if (!w || value == w->weaponData()) return;
    // A new weapon starts with full magazines on every side: the server's refills and gates go too.
    for (engine::RoutineHandle& r : rellenos_) stopRoutine(r);
    proximoDisparoServidor_ = {};
    w->weaponData(std::move(value));
}

// ---- owner -------------------------------------------------------------------------------------------

void Scr_WeaponControllerMultiplayer::SolicitarDisparo(int perfil, const glm::vec3& origen,
                                                       const glm::vec3& direccion) {
    engine::net::ByteWriter w(solicitud_);
    w.vec3(origen);
    w.vec3(direccion);
    if (!callServer(kServerRequestShoot, solicitud_)) return;
    // An owner that is not the server spends its own round as well, so its reload starts when the
    // server's magazine runs out; a host's one magazine is spent by its server step.
    Scr_WeaponController* arm = arma.get();
    if (!arm || isServer() || (perfil != 0 && perfil != 1)) return;
    const PerfilDisparo* p = arm->perfiles[std::size_t(perfil)].get();
    if (p && p->tipo == WeaponType::Weapon)
        arm->currentMagArr[std::size_t(perfil)] = std::max(0, arm->currentMagArr[std::size_t(perfil)] - 1);
}

// ---- server ------------------------------------------------------------------------------------------

// A request is checked against the server's own copy of the weapon, and dropped without a word when it
// fails any check: exactly two finite vectors, a direction that can be normalised, an origin near the
// server's muzzle, the profile's fire rate, and a round in the server's magazine.
void Scr_WeaponControllerMultiplayer::ServerRequestShoot(engine::net::ByteReader& payload) {
    if (payload.remaining() != kTamañoSolicitud) return;
    const glm::vec3 origin = payload.vec3();
    glm::vec3 direction = payload.vec3();
    if (!payload.finished() || !Finito(origin) || !Finito(direction)) return;
    const float largo = glm::length(direction);
    if (!(largo > 1e-5f) || !std::isfinite(largo)) return;
    direction /= largo;

    Scr_WeaponController* w = arma.get();
    if (!w || !w->weaponData()) return;
    const int i = w->PerfilIndexActivo();
    const std::shared_ptr<const PerfilDisparo> perfil = w->perfiles[std::size_t(i)];
    if (!perfil) return;
    const engine::Transform* boca = w->objetoSpawn.get();
    const glm::vec3 muzzle = boca ? boca->position() : w->transform().position();
    if (!(glm::distance(origin, muzzle) <= toleranciaOrigen)) return;
    const float ahora = engine::Time::time();
    if (ahora + holguraCadencia < proximoDisparoServidor_[std::size_t(i)]) return;

    if (perfil->tipo == WeaponType::Weapon) {
        int& cargador = w->currentMagArr[std::size_t(i)];
        if (cargador <= 0) return;
        cargador -= 1;
        // A remote owner's reload is mirrored here; a host's own reload refills the one shared magazine.
        if (cargador == 0 && !isOwner() && !perfil->noAutoReload)
            rellenos_[std::size_t(i)] = startRoutine(RellenarCargador(i));
    }
    proximoDisparoServidor_[std::size_t(i)] = ahora + perfil->fireRate;
    ServerCreateBullet(origin, direction, *perfil);
}

engine::Routine Scr_WeaponControllerMultiplayer::RellenarCargador(int idx) {
    Scr_WeaponController* w = arma.get();
    if (!w || !w->perfiles[std::size_t(idx)]) co_return;
    const float espera = w->perfiles[std::size_t(idx)]->reloadTime;
    co_await engine::wait::seconds(espera);
    if (Scr_WeaponController* a = arma.get(); a && a->perfiles[std::size_t(idx)])
        a->currentMagArr[std::size_t(idx)] = a->perfiles[std::size_t(idx)]->magSize;
}

void Scr_WeaponControllerMultiplayer::ServerCreateBullet(const glm::vec3& origin, const glm::vec3& direction,
                                                         const PerfilDisparo& perfil) {
    if (engine::GameObject* plantilla = perfil.prefabBullet.get()) {
        engine::GameObject& objeto = DisparoDeArma::LanzarBala(*plantilla, origin, direction,
                                                               perfil.bulletForce, DisparoDeArma::kVidaBala);
        // One record for every bullet component the template carries.
        const Scr_WeaponController::Colliders propios = DisparoDeArma::CollidersPropios(gameObject());
        Scr_PlayerStats* stats = getComponentInParent<Scr_PlayerStats>();
        for (Scr_Bullet* bala : objeto.getComponentsInChildren<Scr_Bullet>(true)) {
            bala->damage = perfil.damage;
            DisparoDeArma::ConfigurarEfectos(*bala, perfil);
            bala->collidersAIgnorar = propios;
            bala->AsignarDueño(gameObject(), stats);
        }
        // A template without a networked object stays a bullet of the server's alone.
        if (objeto.getComponent<engine::net::NetObject>()) engine::net::NetSession::get().spawn(objeto);
    } else if (!avisoSinBala_) {
        avisoSinBala_ = true;
        engine::Log::warning(gameObject().name +
                             ": a firing profile has no bullet template; its shots spawn nothing");
    }
    callObservers(kRpcPlayShootEffects, {});
}

// ---- every client ------------------------------------------------------------------------------------

void Scr_WeaponControllerMultiplayer::RpcPlayShootEffects() {
    Scr_WeaponController* w = arma.get();
    if (!w) return;
    if (engine::Animator* anim = w->animator.get()) anim->setTrigger("Disparar");
    const PerfilDisparo* p = w->PerfilActivo();
    if (!p) return;
    engine::Transform& boca = w->objetoSpawn ? *w->objetoSpawn.get() : w->transform();
    if (engine::GameObject* flash = p->muzzleFlashPrefab.get()) DisparoDeArma::MuzzleFlash(*flash, boca);
    if (engine::AudioSource* fuente = w->audioSource.get())
        DisparoDeArma::SonidoDeDisparo(*fuente, p->fireSounds, false, 0, 0);
}
