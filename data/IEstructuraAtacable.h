#pragma once
// A structure the enemies can attack: defended structures, mini bases and tombstone spawners. As a
// combat target it is of kind Estructura: any attack's amount goes to RecibirDanio.
#include "data/IAtacable.h"
#include "data/ITeamMember.h"

namespace engine {
class Transform;
}

class IEstructuraAtacable : public ITeamMember, public IAtacable {
public:
    NPC_Class GetTeamClass() const override = 0;
    engine::Transform* ObtenerTransform() override = 0;
    virtual void RecibirDanio(float cantidad) = 0;
    virtual bool EstaDestruida() const = 0;
    // Kinds that wake up for a part of the match (mini bases, tombstones) say when they are in play.
    virtual bool EstaActiva() const { return true; }

    TipoAtacable TipoDeAtacable() const override { return TipoAtacable::Estructura; }
    bool EstaVivo() const override { return !EstaDestruida(); }
    bool RecibirAtaque(int daño, const FuenteDeDaño& fuente) override {
        (void)fuente;
        const bool antes = EstaDestruida();
        RecibirDanio(static_cast<float>(daño));
        return !antes && EstaDestruida();
    }
};
