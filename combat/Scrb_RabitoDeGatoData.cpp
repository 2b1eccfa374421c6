/*
 * Describes the cat-tail weapon's definition as one table of named fields, pairing the numbers and
 * fire modes with bounds and handing the combo's entries to the table of MeleeHit, so a change to
 * that type's fields also changes this asset's form.
 */
#include "combat/Scrb_RabitoDeGatoData.h"

#include "engine/io/asset_codecs.h"

const engine::FieldTable<Scrb_RabitoDeGatoData>& Scrb_RabitoDeGatoData::fieldTable() {
    using D = Scrb_RabitoDeGatoData;
    constexpr float kLongTime = 3600.0f;
    constexpr int kMuch = 1000000;
    // The fire modes are bounded by two enumerators, so the order in FireMode decides which modes
    // lie between them. Both fields of view stay within 1 to 179 degrees, since a perspective
    // projection breaks down at 0 and 180. The key with "ñ" is not ASCII, so its bytes must match
    // those in the data.
    static const auto table =
        engine::FieldTable<D>()
            .field("modoMelee", &D::modoMelee, FireMode::Automatico, FireMode::Rafaga)
            .field("meleeFireRate", &D::meleeFireRate, 0.0f, kLongTime)
            .field("meleeDamage", &D::meleeDamage, 0, kMuch)
            .field("meleeBalasPorRafaga", &D::meleeBalasPorRafaga, 0, 1000)
            .field("meleeTimoEntreRafagas", &D::meleeTimoEntreRafagas, 0.0f, kLongTime)
            .field("meleeCombo", &D::meleeCombo, MeleeHit::fieldTable())
            .field("modoRanged", &D::modoRanged, FireMode::Automatico, FireMode::Rafaga)
            .field("rangedFireRate", &D::rangedFireRate, 0.0f, kLongTime)
            .field("rangedDamage", &D::rangedDamage, 0, kMuch)
            .field("rangedReloadTime", &D::rangedReloadTime, 0.0f, kLongTime)
            .field("rangedMagSize", &D::rangedMagSize, 0, kMuch)
            .field("rangedReserveAmmo", &D::rangedReserveAmmo, 0, kMuch)
            .field("hasLimitedReserve", &D::hasLimitedReserve)
            .field("rangedBalasPorRafaga", &D::rangedBalasPorRafaga, 0, 1000)
            .field("rangedTiempoEntreRafagas", &D::rangedTiempoEntreRafagas, 0.0f, kLongTime)
            .field("tieneAtaqueCargado", &D::tieneAtaqueCargado)
            .field("tiempoDeCarga", &D::tiempoDeCarga, 0.0f, kLongTime)
            .field("dañoCargado", &D::dañoCargado, 0, kMuch)
            .field("defaultFov", &D::defaultFov, 1.0f, 179.0f)
            .field("aimingFov", &D::aimingFov, 1.0f, 179.0f)
            .field("smoothAimingSpeed", &D::smoothAimingSpeed, 0.0f, 1000.0f)
            .field("muzzleFlashPrefab", &D::muzzleFlashPrefab)
            .field("fireSound", &D::fireSound)
            .field("meleeSound", &D::meleeSound);
    return table;
}
