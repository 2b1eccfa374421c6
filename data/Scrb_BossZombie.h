#pragma once
// Definition asset of the minimal boss: its name, starting health and agent speed.
#include <string>
#include <string_view>

#include "engine/io/json_util.h"

struct Scrb_BossZombie {
    static constexpr std::string_view kAssetKind = "bosses";

    std::string zombieName = "Nuevo Jefe";
    int health = 100;
    float velocity = 3;

    static const engine::FieldTable<Scrb_BossZombie>& fieldTable();
};
