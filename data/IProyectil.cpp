/*
 * Finds the bullet behind a contact; an object tagged "Bullet" answers alone, without its parents
 * being searched.
 */
#include "data/IProyectil.h"

#include "engine/core/game_object.h"

IProyectil* IProyectil::DeContacto(engine::GameObject& otro) {
    if (otro.compareTag("Bullet")) return otro.getComponent<IProyectil>();
    return otro.getComponentInParent<IProyectil>();
}
