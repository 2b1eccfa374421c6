#pragma once
// A structure the enemies can attack: defended structures, mini bases and tombstone spawners.
#include "data/ITeamMember.h"

namespace engine {
class Transform;
}

class IEstructuraAtacable : public ITeamMember {
public:
    virtual engine::Transform* ObtenerTransform() = 0;
    virtual void RecibirDanio(float cantidad) = 0;
    virtual bool EstaDestruida() const = 0;
};
