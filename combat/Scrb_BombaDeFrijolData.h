#pragma once
// One variant of the bean bomb: the object thrown, its fuse, blast, heal, throw force and slot cooldown.
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/io/json_util.h"

struct Scrb_BombaDeFrijolData {
    std::string nombreVariante = "Bomba Clasica";
    engine::Ref<engine::GameObject> prefab;
    float explosionTime = 5;    // s
    float explosionRadius = 4;  // m
    int explosionDamage = 50;   // to enemy wave NPCs
    int healAmount = 30;        // to players and wave NPCs of the thrower's side
    float fuerzaDisparo = 600;
    float cooldown = 12;  // s

    static const engine::FieldTable<Scrb_BombaDeFrijolData>& fieldTable();
};
