// Feeds arbitrary bytes to the plant inventory as if they were "plants_owned.dat", changes it, then loads
// what it wrote in a new run.
#include "data/Scr_PlantInventory.h"
#include "profile_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::withProfileFile("plants", Scr_PlantInventory::FileName, data, size, [](const auto&) {
        const auto loaded = Scr_PlantInventory::Quantities();
        for (const auto& [id, count] : loaded)
            if (count < 0) __builtin_trap();
        const int first = loaded.empty() ? 1 : loaded.front().first;
        Scr_PlantInventory::AddPlant(first, 3);
        if (!Scr_PlantInventory::SpendPlant(first, 1)) __builtin_trap();
        const auto kept = Scr_PlantInventory::Quantities();
        // Whatever was loaded, what the inventory wrote must read back as its store.
        engine::StaticReset::resetAll();
        if (Scr_PlantInventory::Quantities() != kept) __builtin_trap();
    });
    return 0;
}
