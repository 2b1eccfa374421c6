#pragma once
// One step of a melee combo: what it deals, how soon the next strike may start, and how long the combo
// waits for that strike before starting over.
#include "engine/io/json_util.h"

struct MeleeHit {
    int damage = 0;
    float fireRate = 0;
    float comboWindow = 0;

    static const engine::FieldTable<MeleeHit>& fieldTable();
};
