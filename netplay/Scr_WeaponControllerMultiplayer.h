#pragma once
// The networked weapon: the single-player weapon runtime on the same object reads the owner's input (aim,
// fire modes, charge, beam, reload) on the owner's machine only, and hands every normal shot to this
// component, which asks the server to shoot. The server checks the request against its own copy of the
// weapon (payload, muzzle, fire rate, magazine), spawns the bullet over the network and has every client
// play the shot effects.
#include <array>
#include <glm/vec3.hpp>
#include <memory>

#include "combat/Scr_WeaponController.h"
#include "data/IDisparoEnRed.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/net/net_component.h"

class Scr_CameraThirdPersonMultiplayer;

class Scr_WeaponControllerMultiplayer : public engine::net::NetComponent, public IDisparoEnRed {
public:
    HUERTO_COMPONENT(Scr_WeaponControllerMultiplayer)

    using PerfilDisparo = Scr_WeaponController::PerfilDisparo;

    static constexpr std::uint8_t kServerRequestShoot = 0;
    static constexpr std::uint8_t kRpcPlayShootEffects = 1;
    // Two 3D vectors of three float32 each: nothing more, nothing less.
    static constexpr std::size_t kTamañoSolicitud = 24;

    // The weapon runtime on the same object (found at creation): its definition, magazines and profiles
    // are this weapon's. On the server its magazines are the authoritative ones.
    engine::Ref<Scr_WeaponController> arma;
    // How far (m) a request's origin may be from the server's copy of the muzzle: the owner's pose reaches
    // the server some frames late, and a sprinting character covers a few metres in that time.
    float toleranciaOrigen = 3.0f;
    // How early (s) a request may come before the profile's fire rate allows, for network jitter.
    float holguraCadencia = 0.05f;

    const std::shared_ptr<Scrb_WeaponData>& weaponData() const;
    void weaponData(std::shared_ptr<Scrb_WeaponData> value);

    // The owner's side of a normal shot (called by the weapon runtime): sends ServerRequestShoot.
    void SolicitarDisparo(int perfil, const glm::vec3& origen, const glm::vec3& direccion) override;
    // Server call 0, with the request's payload, from the sending connection.
    void ServerRequestShoot(engine::net::ByteReader& payload);
    // Server-side spawn of one bullet of the profile.
    void ServerCreateBullet(const glm::vec3& origin, const glm::vec3& direction, const PerfilDisparo& perfil);
    // Observer call 1: the shot effects on this machine's copy.
    void RpcPlayShootEffects();

    void onServerInit() override;
    void onClientInit() override;

protected:
    void registerRemoteCalls() override;
    void onCreated() override;

private:
    engine::Routine RellenarCargador(int idx);

    engine::net::Bytes solicitud_;  // one buffer for every request this weapon sends
    std::array<float, 2> proximoDisparoServidor_{};
    std::array<engine::RoutineHandle, 2> rellenos_{};
    bool avisoSinBala_ = false;
};
