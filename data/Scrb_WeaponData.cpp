/*
 * Builds the JSON table of a weapon asset: the weapon-wide fields are listed by hand, and both
 * firing profiles are generated from the shared macro list. Each generated field goes through
 * registrar, which picks the form of registration from the member's type.
 */
#include "data/Scrb_WeaponData.h"

#include <type_traits>

#include "engine/io/asset_codecs.h"

namespace {

using D = Scrb_WeaponData;

#define HUERTO_CUENTA(...) +1
// Each list entry expands to +1, so the sum is the number of profile fields. Adding or removing
// one stops the build here until the number is updated.
static_assert(0 HUERTO_PERFIL_DISPARO(HUERTO_CUENTA, HUERTO_CUENTA, HUERTO_CUENTA) == 81);
#undef HUERTO_CUENTA

// Registers one asset field: enums with their whole range, the rest as they are (templates by resource
// path, clips and sprites by name).
template <class V>
void registrar(engine::FieldTable<D>& table, const char* name, V D::*member) {
    // The choice is made at compile time from the member's type, so a further enum in the list
    // needs its own branch to get a range.
    if constexpr (std::is_same_v<V, FireMode>) {
        table.field(name, member, FireMode::Automatico, FireMode::Rafaga);
    } else if constexpr (std::is_same_v<V, WeaponType>) {
        table.field(name, member, WeaponType::Weapon, WeaponType::Laser);
    } else {
        table.field(name, member);
    }
}

engine::FieldTable<D> construirTabla() {
    engine::FieldTable<D> t;
    t.field("weaponName", &D::weaponName);
    t.field("smoothAimingSpeed", &D::smoothAimingSpeed);
    t.field("aimingFov", &D::aimingFov);
    t.field("defaultFov", &D::defaultFov);
    t.field("tieneRetrocesoCamara", &D::tieneRetrocesoCamara);
    t.field("fuerzaRetroceso", &D::fuerzaRetroceso);
    t.field("esHibrida", &D::esHibrida);
    t.field("icon", &D::icon);
    t.field("crosshairSprite", &D::crosshairSprite);
    t.field("crosshairSprite2", &D::crosshairSprite2);
// Registers both halves from one entry: damage gives the key "damage" for D::damage and "damage2"
// for D::damage2.
#define HUERTO_TABLA(type, name, def) \
    registrar(t, #name, &D::name);    \
    registrar(t, #name "2", &D::name##2);
// Uses the asset's name and ignores the record's, so the entry tipo, tipoDeArma gives the keys
// "tipoDeArma" and "tipoDeArma2".
#define HUERTO_TABLA_R(type, record, asset, def) \
    registrar(t, #asset, &D::asset);             \
    registrar(t, #asset "2", &D::asset##2);
    HUERTO_PERFIL_DISPARO(HUERTO_TABLA, HUERTO_TABLA, HUERTO_TABLA_R)
#undef HUERTO_TABLA
#undef HUERTO_TABLA_R
    return t;
}

}  // namespace

const engine::FieldTable<Scrb_WeaponData>& Scrb_WeaponData::fieldTable() {
    static const engine::FieldTable<Scrb_WeaponData> table = construirTabla();
    return table;
}
