#pragma once
// A basic NPC's attack kind: weapon and melee both bite, explosive explodes, charge charges.

enum class NPC_Weapon : int { weapon = 0, melee = 1, explosive = 2, charge = 3 };
