#pragma once
// What the weapon runtime hands a normal shot to when the shot goes through a server (the networked
// weapon): the profile, the muzzle's position and the aimed direction (unit, or zero).
#include <glm/vec3.hpp>

class IDisparoEnRed {
public:
    virtual ~IDisparoEnRed() = default;
    virtual void SolicitarDisparo(int perfil, const glm::vec3& origen, const glm::vec3& direccion) = 0;
};
