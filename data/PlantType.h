#pragma once
// What a planted defender does.

enum class PlantType : int {
    Attacker = 0,
    Healer = 1,
    Melee = 2,
    AutoAttacker = 3,
    Bomb = 4,
    Freezer = 5,
    Mine = 6
};
