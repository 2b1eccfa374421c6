/*
 * Builds, on the first call, the table that pairs the JSON keys with the reward's members; later
 * calls return that same table.
 */
#include "data/Scrb_AutorevivirData.h"

#include "engine/io/asset_codecs.h"

const engine::FieldTable<Scrb_AutorevivirData>& Scrb_AutorevivirData::fieldTable() {
    using A = Scrb_AutorevivirData;
    static const auto table = engine::FieldTable<A>()
                                  .field("rewardId", &A::rewardId)
                                  .field("rewardName", &A::rewardName)
                                  .field("rewardIcon", &A::rewardIcon)
                                  .field("rewardDropImage", &A::rewardDropImage);
    return table;
}
