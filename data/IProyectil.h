#pragma once
// What a target's bullet contact needs of the bullet that touched it, so the targets never depend on the
// bullet's own class.
#include <glm/vec3.hpp>

#include "data/NPC_Class.h"

namespace engine {
class GameObject;
}

class IProyectil {
public:
    virtual ~IProyectil() = default;

    // A bounce copy hits nothing before it is armed.
    virtual bool PuedeGolpear() const = 0;
    // True for the first target that asks, so one reached by both its contact and the bullet's sweep is
    // damaged once.
    virtual bool ReclamarDañoBase() = 0;
    virtual int DañoBase() const = 0;
    virtual NPC_Class LadoDelDueño() const = 0;
    // The bullet's hit killed a target standing at `posicion`.
    virtual void AlMatarObjetivo(const glm::vec3& posicion) = 0;
    // Spent: gone at the end of the frame.
    virtual void Consumir() = 0;

    // The bullet a contact brings: the other object when it is tagged "Bullet", else the bullet among
    // its parents; null without one.
    static IProyectil* DeContacto(engine::GameObject& otro);
};
