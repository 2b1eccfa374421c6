#pragma once
// A bare player for tests that need one to hurt, chase or credit: a body on the player layer and stats
// of one side and health.
#include <glm/vec3.hpp>
#include <memory>

#include "combat/Scr_PlayerStats.h"
#include "data/Scrb_PlayerStats.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"

namespace testing_support {

inline Scr_PlayerStats& crearJugador(const glm::vec3& pos, NPC_Class equipo, int salud) {
    engine::GameObject& o = engine::GameObject::create("Jugador");
    o.tag = "Player";
    o.layer = engine::LayerMask::kPlayer;
    o.transform().setPosition(pos);
    o.addComponent<engine::BoxCollider>().setSize(glm::vec3(1, 2, 1));
    Scr_PlayerStats& p = o.addComponent<Scr_PlayerStats>();
    auto datos = std::make_shared<Scrb_PlayerStats>();
    datos->maxHealthPlayer = salud;
    p.playerStatsData = datos;
    p.playerClass = equipo;
    p.healthPlayer = salud;
    return p;
}

}  // namespace testing_support
