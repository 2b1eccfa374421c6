/*
 * Pairs each field name with the member it fills, so a pack definition can be handled by name.
 */
#include "frontend/Scrb_StickerPackData.h"

#include "engine/io/asset_codecs.h"

const engine::FieldTable<Scrb_StickerPackData>& Scrb_StickerPackData::fieldTable() {
    using P = Scrb_StickerPackData;
    // Built on the first call and shared by later ones, so the returned reference stays valid. A
    // member left out of this list is not reachable through the table.
    static const auto table = engine::FieldTable<P>()
                                  .field("packId", &P::packId)
                                  .field("packName", &P::packName)
                                  .field("icon", &P::icon)
                                  .field("description", &P::description)
                                  .field("cost", &P::cost)
                                  .field("possiblePlants", &P::possiblePlants)
                                  .field("possibleCharacterVariants", &P::possibleCharacterVariants)
                                  .field("possibleAutorevivir", &P::possibleAutorevivir)
                                  .field("totalItems", &P::totalItems);
    return table;
}
