/*
 * Lists the JSON keys of a combo step with their members and number ranges, in one table built on
 * first use.
 */
#include "combat/MeleeHit.h"

const engine::FieldTable<MeleeHit>& MeleeHit::fieldTable() {
    static const auto table = engine::FieldTable<MeleeHit>()
                                  .field("damage", &MeleeHit::damage, 0, 1000000)
                                  .field("fireRate", &MeleeHit::fireRate, 0.0f, 3600.0f)
                                  .field("comboWindow", &MeleeHit::comboWindow, 0.0f, 3600.0f);
    return table;
}
