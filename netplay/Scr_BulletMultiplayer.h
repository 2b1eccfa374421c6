#pragma once
// The networked side of a bullet: the single-player bullet on the same object does the hitting, on the
// server only and with the networked rules (see Scr_Bullet::esBalaDeRed); this component makes every
// other machine's copy passive and ends the bullet through the network.
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/net/net_component.h"

namespace engine {
class Collider;
}

class Scr_Bullet;

class Scr_BulletMultiplayer : public engine::net::NetComponent {
public:
    HUERTO_COMPONENT(Scr_BulletMultiplayer)

    engine::Ref<Scr_Bullet> bala;  // the hit logic, on the same object

    // Server only: despawns the bullet everywhere (a plain destroy for a copy that was never spawned).
    // Ignored on other machines.
    void DestruirBala();
    void DestruirRebote() { DestruirBala(); }
    void ConfigurarComoRebote(engine::Transform* nuevoObjetivo, engine::Transform* objetivoOriginal,
                              int nuevoDaño, float velocidad,
                              const std::vector<engine::Ref<engine::Collider>>& colliders, bool boomerang);

    void onClientInit() override;

protected:
    void onCreated() override;
};
