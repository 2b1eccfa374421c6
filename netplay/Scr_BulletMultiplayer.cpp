/*
 * Sets flags on the Scr_Bullet of the same object and hands rebound settings on to it. Creation
 * marks the bullet as networked, and client init then makes it passive unless this machine is the
 * server.
 */
#include "netplay/Scr_BulletMultiplayer.h"

#include "combat/Scr_Bullet.h"
#include "engine/core/engine.h"
#include "engine/net/net_session.h"

void Scr_BulletMultiplayer::onCreated() {
    bala = getComponent<Scr_Bullet>();
    if (Scr_Bullet* b = bala.get()) b->esBalaDeRed = true;
}

void Scr_BulletMultiplayer::onClientInit() {
    // A machine that is both server and client must keep its bullet active, since the server does
    // the hitting.
    if (isServer()) return;
    if (Scr_Bullet* b = bala.get()) b->copiaPasiva = true;
}

void Scr_BulletMultiplayer::DestruirBala() {
    const engine::net::NetSession* sesion = engine::net::NetSession::find();
    // Only client mode stops here; with no session at all the bullet is still destroyed.
    if (sesion && sesion->mode() == engine::net::NetMode::Client) return;
    engine::destroy(gameObject());
}

void Scr_BulletMultiplayer::ConfigurarComoRebote(engine::Transform* nuevoObjetivo,
                                                 engine::Transform* objetivoOriginal, int nuevoDaño,
                                                 float velocidad,
                                                 const std::vector<engine::Ref<engine::Collider>>& colliders,
                                                 bool boomerang) {
    if (Scr_Bullet* b = bala.get())
        b->ConfigurarComoRebote(nuevoObjetivo, objetivoOriginal, nuevoDaño, velocidad, colliders, boomerang);
}
