/*
 * Ties each field name of a bean-bomb variant to its member, with a lower and upper bound for the
 * numeric ones, in one table shared by reference.
 */
#include "combat/Scrb_BombaDeFrijolData.h"

#include "engine/io/asset_codecs.h"

const engine::FieldTable<Scrb_BombaDeFrijolData>& Scrb_BombaDeFrijolData::fieldTable() {
    using D = Scrb_BombaDeFrijolData;
    constexpr float kLongTime = 3600.0f;
    constexpr float kFar = 1000.0f;
    constexpr int kMuch = 1000000;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid; C++ runs this initialization once even if threads race.
    static const auto table = engine::FieldTable<D>()
                                  .field("nombreVariante", &D::nombreVariante)
                                  .field("prefab", &D::prefab)
                                  .field("explosionTime", &D::explosionTime, 0.0f, kLongTime)
                                  .field("explosionRadius", &D::explosionRadius, 0.0f, kFar)
                                  .field("explosionDamage", &D::explosionDamage, 0, kMuch)
                                  .field("healAmount", &D::healAmount, 0, kMuch)
                                  .field("fuerzaDisparo", &D::fuerzaDisparo, 0.0f, 1e6f)
                                  .field("cooldown", &D::cooldown, 0.0f, kLongTime);
    return table;
}
