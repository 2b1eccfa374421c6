#pragma once
// How a firing profile is triggered, and what kind of attack it is.

enum class FireMode : int { Automatico = 0, SemiAutomatico = 1, Sniper = 2, Rafaga = 3 };

enum class WeaponType : int { Weapon = 0, Melee = 1, Laser = 2 };
