#pragma once
// An older weapon definition, kept for the assets that still carry it; no behaviour reads it.
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/ui/ui_assets.h"

struct Scrb_NewWeaponData {
    enum class FireModes : int { Automatic = 0, SemiAutomatic = 1 };
    enum class WeaponTypes : int { Weapon = 0, Melee = 1, Hybrid = 2 };

    std::string weaponName;
    std::string weaponDescription;
    WeaponTypes weaponType = WeaponTypes::Weapon;
    engine::Ref<engine::GameObject> proyectileWeapon;
    engine::Ref<engine::Transform> spawnPoint;
    engine::SpriteHandle crosshairSprite;
    int damage = 0;
    float Charge = 0;
    float fireRate = 0;
    float range = 0;
    float bulletForce = 0;
};
