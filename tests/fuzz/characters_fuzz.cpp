// Feeds arbitrary bytes to the character inventory as if they were "characters_unlocked.dat", unlocks one
// more id, then loads what it wrote in a new run.
#include "data/Scr_CharacterInventory.h"
#include "profile_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::withProfileFile("characters", Scr_CharacterInventory::FileName, data, size,
                                  [](const auto&) {
                                      const auto loaded = Scr_CharacterInventory::UnlockedIds();
                                      const int nuevo = loaded.empty() ? 1 : loaded.back() ^ 1;
                                      (void)Scr_CharacterInventory::Unlock(nuevo);
                                      if (!Scr_CharacterInventory::IsUnlocked(nuevo)) __builtin_trap();
                                      const auto kept = Scr_CharacterInventory::UnlockedIds();
                                      // Whatever was loaded, what the inventory wrote must read back as its
                                      // store.
                                      engine::StaticReset::resetAll();
                                      if (Scr_CharacterInventory::UnlockedIds() != kept) __builtin_trap();
                                  });
    return 0;
}
