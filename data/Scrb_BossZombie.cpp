/*
 * Ties the boss's JSON keys to its members, giving health the range 0 to 1000000 and velocity 0 to
 * 1000.
 */
#include "data/Scrb_BossZombie.h"

const engine::FieldTable<Scrb_BossZombie>& Scrb_BossZombie::fieldTable() {
    using B = Scrb_BossZombie;
    static const auto table = engine::FieldTable<B>()
                                  .field("zombieName", &B::zombieName)
                                  .field("health", &B::health, 0, 1000000)
                                  .field("velocity", &B::velocity, 0.0f, 1000.0f);
    return table;
}
