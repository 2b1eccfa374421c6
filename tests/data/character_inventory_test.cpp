// The character inventory: unlocking, what "characters_unlocked.dat" holds byte for byte, how a damaged or
// garbage file loads, and the variants unlocked by default.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <string>
#include <vector>

#include "data/Scr_CharacterInventory.h"
#include "data/Scrb_CharacterSpawnData.h"
#include "engine/io/file_faults.h"
#include "engine/io/save_faults.h"
#include "inventory_files.h"

namespace {

using namespace inventory_test;
using Inv = Scr_CharacterInventory;
using Ids = std::vector<int>;

// Records each unlock event together with the file's content at that moment, so a test can tell
// whether the save came before the event.
class CharacterInventoryTest : public InventoryTest {
protected:
    CharacterInventoryTest() { listen(); }
    void listen() {
        Inv::OnCharacterUnlocked.add([this](int id) {
            events.push_back(id);
            seen.push_back(onDisk(characters()));
        });
    }
    Ids events;
    // Holds one element per event, at the same index as in events.
    std::vector<std::optional<std::string>> seen;
};

TEST_F(CharacterInventoryTest, UnlocksAreWrittenInTheirOrderBeforeTheirEvent) {
    EXPECT_TRUE(Inv::Unlock(12));
    // The smallest int is an id like the others: negative ids are neither refused nor reordered.
    EXPECT_TRUE(Inv::Unlock(INT_MIN));
    EXPECT_TRUE(Inv::Unlock(3));
    EXPECT_EQ(events, (Ids{12, INT_MIN, 3}));
    ASSERT_EQ(seen.size(), 3u);
    // The first handler already finds the file with 12 alone, so each unlock is saved on its own
    // and ahead of its event.
    EXPECT_EQ(seen[0], charactersFile({12}));
    EXPECT_EQ(seen[2], charactersFile({12, INT_MIN, 3}));
    EXPECT_EQ(Inv::UnlockedIds(), (Ids{12, INT_MIN, 3}));
    EXPECT_TRUE(Inv::IsUnlocked(3));
    EXPECT_FALSE(Inv::IsUnlocked(4));
}

TEST_F(CharacterInventoryTest, UnlockingAgainWritesAndRaisesNothing) {
    Inv::Unlock(5);
    // The text acts as a marker: a second unlock that saved would replace it with a valid file.
    write(characters(), "left as it is");
    EXPECT_FALSE(Inv::Unlock(5));
    EXPECT_EQ(events, Ids{5});
    EXPECT_EQ(onDisk(characters()), "left as it is");
}

TEST_F(CharacterInventoryTest, AVariantUnlockedByDefaultNeedsNoEntryNorTheFile) {
    Scrb_CharacterSpawnData porDefecto;
    porDefecto.variantId = 9;
    porDefecto.unlockedByDefault = true;
    // It has the same id as the variant above but not the flag, so a true answer for it can come
    // only from the file.
    Scrb_CharacterSpawnData bloqueado;
    bloqueado.variantId = 9;
    EXPECT_FALSE(Inv::IsUnlocked(nullptr));
    EXPECT_TRUE(Inv::IsUnlocked(&porDefecto));
    // Written only now: had the questions above read the file, this one would not see it.
    write(characters(), charactersFile({9}));
    EXPECT_TRUE(Inv::IsUnlocked(&bloqueado));
    EXPECT_FALSE(engine::fileExists(aside(characters())));
}

TEST_F(CharacterInventoryTest, AFileLoadsInItsOrderSkippingDuplicatesAndDamagedEntries) {
    // Of the seven entries, 4, -1 and 2 are good and the second 4 is a duplicate. Entry 7 carries
    // the checksum of id 8, entry 6 has no checksum, and the id true is not a number. That leaves
    // 4, -1, 2 and three warnings, since a duplicate is dropped without one.
    const std::string bytes = wrapper({characterEntry(4), characterEntry(-1), characterEntry(4),
                                       "{\"id\":7,\"checksum\":" + std::to_string(characterChecksum(8)) + "}",
                                       "{\"id\":6}", "{\"id\":true,\"checksum\":0}", characterEntry(2)});
    write(characters(), bytes);
    EXPECT_EQ(Inv::UnlockedIds(), (Ids{4, -1, 2}));
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning,
                               "[CharacterInventory] Entrada corrupta para id 7, se ignora."));
    EXPECT_TRUE(log().contains("[CharacterInventory] Entrada corrupta para id 6, se ignora."));
    EXPECT_TRUE(log().contains("[CharacterInventory] Entrada corrupta para id true, se ignora."));
    EXPECT_EQ(log().count("Entrada corrupta"), 3);
    EXPECT_TRUE(events.empty());
    // An id whose entry was rejected counts as locked and can be unlocked anew. This first change
    // writes a file without the damaged entries and keeps the old bytes in the ".damaged" file.
    Inv::Unlock(7);
    EXPECT_EQ(onDisk(characters()), charactersFile({4, -1, 2, 7}));
    EXPECT_EQ(onDisk(aside(characters())), bytes);
}

TEST_F(CharacterInventoryTest, AGarbageFileLoadsEmptyAndIsReplacedAtTheNextUnlock) {
    // The four texts are an empty file, one cut off inside an entry, an array in place of the
    // object, and an object whose entries are not an array.
    for (const std::string bytes : {"", "{\"entries\":[{\"id\":1,", "[]", "{\"entries\":{}}"}) {
        SCOPED_TRACE(bytes);
        // The inventory's state is static, so it has to be reset before each text for the new file
        // to be loaded. The reset also empties the folder, which is why the file is written after
        // it.
        freshRun();
        write(characters(), bytes);
        EXPECT_FALSE(Inv::IsUnlocked(1));
        // Loading alone changes nothing on disk. The bytes are moved aside only when the next
        // unlock has something to write.
        EXPECT_EQ(onDisk(characters()), bytes);
        EXPECT_TRUE(Inv::Unlock(1));
        EXPECT_EQ(onDisk(characters()), charactersFile({1}));
        EXPECT_EQ(onDisk(aside(characters())), bytes);
    }
}

TEST_F(CharacterInventoryTest, AnUnreadableFileIsLeftAloneAndAFailedSaveKeepsTheFile) {
    write(characters(), charactersFile({1}));
    {
        engine::ScopedFileFault fault(engine::FileStep::Read, EACCES);
        // This question triggers the load while the fault is active. The failed load still counts
        // after the fault is gone, which the refused save below shows.
        EXPECT_FALSE(Inv::IsUnlocked(1));
    }
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "[CharacterInventory] Error al cargar: "));
    // The unlock succeeds in memory although its save is refused. Writing {2} here would lose the
    // id 1 that could not be read.
    EXPECT_TRUE(Inv::Unlock(2));
    EXPECT_TRUE(Inv::IsUnlocked(2)) << "the unlock stays in memory";
    EXPECT_TRUE(log().contains(engine::LogLevel::Error, "[CharacterInventory] Error al guardar: "));
    EXPECT_EQ(onDisk(characters()), charactersFile({1}));

    freshRun();
    Inv::Unlock(1);
    // Each attempt needs a new id, because unlocking an owned one returns without trying to save.
    int next = 100;
    engine::testing_io::expectFailedSavesKeepFile(characters(), [&] {
        Inv::Unlock(next++);
        return Inv::UltimoCambioGuardado();
    });
    Inv::Unlock(2);
    EXPECT_TRUE(Inv::UltimoCambioGuardado());
    // Ids 100 to 104 come from five calls of the lambda above whose saves failed. They stayed in
    // memory in order and reached the file with the save of 2. A different number of failing steps
    // in the helper changes this list.
    EXPECT_EQ(onDisk(characters()), charactersFile({1, 100, 101, 102, 103, 104, 2}));
}

// The loader fuzz target's seed corpus, replayed through the inventory.
TEST_F(CharacterInventoryTest, EverySeedOfTheCorpusLoadsByItsBranch) {
    replayCorpus<Ids>("characters", characters(), "[CharacterInventory] Entrada corrupta", &Inv::UnlockedIds,
                      [](Ids store) {
                          // Unlock returns true only for a new id, so no seed may contain 1000.
                          // New ids go to the end, which is why the expected store simply appends
                          // it.
                          EXPECT_TRUE(Inv::Unlock(1000));
                          store.push_back(1000);
                          return store;
                      });
}

}  // namespace
