// The plant inventory: counts, refusals and saturation, what "plants_owned.dat" holds byte for byte, how a
// damaged, garbage or unreadable file loads, and the event that follows every change.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "data/Scr_PlantInventory.h"
#include "engine/io/file_faults.h"
#include "engine/io/save_faults.h"
#include "inventory_files.h"
#include "match/Scr_PlayerCoins.h"

namespace {

using namespace inventory_test;
using Inv = Scr_PlantInventory;
using Counts = std::vector<std::pair<int, int>>;

// The expected checksums in these tests are computed with ValueMultiplier, so this stops the build
// if the two constants drift apart.
static_assert(ArchivoDeInventario::ValueMultiplier == Scr_PlayerCoins::ChecksumMultiplier,
              "the plant counts are checked with the wallet's multiplier");

// Records each change as a plant id with its new count, next to the file's content when the
// handler ran.
class PlantInventoryTest : public InventoryTest {
protected:
    PlantInventoryTest() { listen(); }
    void listen() {
        Inv::OnPlantQuantityChanged.add([this](int id, int count) {
            events.emplace_back(id, count);
            seen.push_back(onDisk(plants()));
        });
    }
    Counts events;
    std::vector<std::optional<std::string>> seen;  // the file as each handler found it
};

TEST_F(PlantInventoryTest, ChangesAreWrittenInFirstAddedOrderBeforeTheirEvent) {
    Inv::AddPlant(7, 3);
    Inv::AddPlant(-2, 1);
    Inv::AddPlant(7, 2);
    EXPECT_TRUE(Inv::SpendPlant(-2, 1));
    EXPECT_TRUE(Inv::SpendPlant(7, 5));
    // The events carry the count after the change, not the amount: plant 7 goes 3, 3 + 2 = 5, 5 -
    // 5 = 0, and plant -2 goes 1, 1 - 1 = 0.
    EXPECT_EQ(events, (Counts{{7, 3}, {-2, 1}, {7, 5}, {-2, 0}, {7, 0}}));
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0], plantsFile({{7, 3}}));
    // Plant 7 was changed last but keeps the first place, because the order is set when a plant is
    // first added.
    EXPECT_EQ(seen[2], plantsFile({{7, 5}, {-2, 1}}));
    EXPECT_EQ(seen[4], plantsFile({{7, 0}, {-2, 0}})) << "a plant spent to 0 keeps its entry";
    EXPECT_EQ(Inv::Quantities(), (Counts{{7, 0}, {-2, 0}}));
}

TEST_F(PlantInventoryTest, APlantWithoutAnEntryHasNotEvenZero) {
    Inv::AddPlant(4, 1);
    EXPECT_TRUE(Inv::SpendPlant(4, 1));
    EXPECT_EQ(Inv::GetQuantity(4), 0);
    // An entry at 0 and no entry at all both read as a quantity of 0, but only the first has
    // enough for a cost of 0. Plant 4 was spent down to 0, while plant 5 was never added.
    EXPECT_TRUE(Inv::HasEnough(4, 0));
    EXPECT_FALSE(Inv::HasEnough(4, 1));
    EXPECT_EQ(Inv::GetQuantity(5), 0);
    EXPECT_FALSE(Inv::HasEnough(5, 0));
    EXPECT_FALSE(Inv::SpendPlant(5, 1));
}

TEST_F(PlantInventoryTest, RefusedAmountsChangeWriteAndRaiseNothing) {
    for (int amount : {0, -1, INT_MIN}) Inv::AddPlant(1, amount);
    // No file may exist yet, so a refused first addition must not even save an empty store.
    EXPECT_FALSE(engine::fileExists(plants())) << "no change, no file";
    Inv::AddPlant(1, 2);
    // The valid addition above raised an event, which is removed so that the check at the end sees
    // only the refused calls.
    events.clear();
    const std::optional<std::string> before = onDisk(plants());
    // The first three amounts are not positive, and 3 is one more than the 2 in stock.
    for (int amount : {0, -1, INT_MIN, 3}) EXPECT_FALSE(Inv::SpendPlant(1, amount)) << amount;
    Inv::AddPlant(1, 0);
    EXPECT_EQ(Inv::GetQuantity(1), 2);
    EXPECT_EQ(onDisk(plants()), before);
    EXPECT_TRUE(events.empty());
}

TEST_F(PlantInventoryTest, AdditionsStopAtTheLargestCount) {
    Inv::AddPlant(3, INT_MAX - 1);
    // INT_MAX - 1 + 5 does not fit in an int, so the count stops at INT_MAX. The third addition
    // starts from a full count and must leave it there.
    Inv::AddPlant(3, 5);
    Inv::AddPlant(3, INT_MAX);
    EXPECT_EQ(Inv::GetQuantity(3), INT_MAX);
    EXPECT_EQ(onDisk(plants()), plantsFile({{3, INT_MAX}}));
    EXPECT_EQ(events.back(), std::make_pair(3, INT_MAX));
}

TEST_F(PlantInventoryTest, AFileLoadsInItsOrderAndLaterDuplicatesReplaceTheCount) {
    // Plant 9 appears twice. It keeps the place of its first entry and takes the count of its
    // last, so 4 becomes 6 while it stays ahead of plant 2.
    write(plants(), plantsFile({{9, 4}, {2, 1}, {9, 6}, {0, INT_MAX}}));
    EXPECT_EQ(Inv::Quantities(), (Counts{{9, 6}, {2, 1}, {0, INT_MAX}}));
    EXPECT_TRUE(events.empty()) << "loading raises nothing";
    EXPECT_FALSE(log().contains("[PlantInventory]"));
    EXPECT_TRUE(Inv::SpendPlant(2, 1));
    // The next save writes one entry per plant, so the duplicate disappears from the file.
    EXPECT_EQ(onDisk(plants()), plantsFile({{9, 6}, {2, 0}, {0, INT_MAX}}));
    EXPECT_FALSE(engine::fileExists(aside(plants()))) << "a duplicate is no damage";
}

TEST_F(PlantInventoryTest, ADamagedEntryIsSkippedWithItsWarningAndTheOthersLoad) {
    const std::int32_t v5 = plantValue(5);
    // A negative count with a correct checksum shows that the range is checked as well as the
    // checksum.
    const std::int32_t negativo = plantValue(-3);
    struct Case {
        const char* name;
        std::string entry;
        const char* id;  // as the warning names it
    };
    // Each entry breaks one rule, and the last column is the id as it stands in the JSON, so a
    // text id keeps its quotes in the warning. The count 4294967296 is 2^32, which would turn into
    // 0 if cut to 32 bits. It has to be refused before any such conversion.
    const Case cases[] = {
        {"count edited by hand",
         "{\"id\":8,\"obfuscatedValue\":" + std::to_string(v5 + 1) +
             ",\"checksum\":" + std::to_string(plantChecksum(8, v5)) + "}",
         "8"},
        {"checksum edited", "{\"id\":8,\"obfuscatedValue\":" + std::to_string(v5) + ",\"checksum\":1}", "8"},
        {"id edited",
         "{\"id\":18,\"obfuscatedValue\":" + std::to_string(v5) +
             ",\"checksum\":" + std::to_string(plantChecksum(8, v5)) + "}",
         "18"},
        {"valid checksum on a negative count",
         "{\"id\":8,\"obfuscatedValue\":" + std::to_string(negativo) +
             ",\"checksum\":" + std::to_string(plantChecksum(8, negativo)) + "}",
         "8"},
        {"checksum missing", "{\"id\":8,\"obfuscatedValue\":" + std::to_string(v5) + "}", "8"},
        {"count beyond 32 bits", "{\"id\":8,\"obfuscatedValue\":4294967296,\"checksum\":0}", "8"},
        {"id as text", "{\"id\":\"8\",\"obfuscatedValue\":0,\"checksum\":0}", "\"8\""},
        {"id not whole", "{\"id\":8.5,\"obfuscatedValue\":0,\"checksum\":0}", "8.5"},
        {"not an object", "[8]", "[8]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order matters: the reset empties the data folder, so the file is written after it,
        // and before the first question, which is what loads the file.
        freshRun();
        listen();
        // The damaged entry stands between two good ones, so loading has to continue past it to
        // reach plant 3.
        const std::string bytes = wrapper({plantEntry(1, 2), c.entry, plantEntry(3, 4)});
        write(plants(), bytes);
        EXPECT_EQ(Inv::Quantities(), (Counts{{1, 2}, {3, 4}}));
        EXPECT_TRUE(log().contains(
            engine::LogLevel::Warning,
            std::string("[PlantInventory] Entrada corrupta para plantId ") + c.id + ", se ignora."));
        EXPECT_EQ(onDisk(plants()), bytes) << "nothing is written until a change";
        Inv::AddPlant(3, 1);
        // Plant 3 goes from 4 to 5, and this change rewrites the file from the entries that
        // loaded.
        EXPECT_EQ(onDisk(plants()), plantsFile({{1, 2}, {3, 5}})) << "the damaged entry is dropped";
        EXPECT_EQ(onDisk(aside(plants())), bytes) << "and the file it was in kept aside";
    }
}

TEST_F(PlantInventoryTest, AGarbageFileIsAnEmptyStoreReplacedAtTheNextChange) {
    struct Case {
        std::string bytes;
        bool warns;  // "Error al cargar"
    };
    // Text that does not parse as JSON brings a load warning. Text that parses but has the wrong
    // shape gives an empty store without one. Both kinds are replaced at the next change and kept
    // aside.
    const Case cases[] = {
        {"", true},
        {"{\"entries\":[", true},
        {"\xff\xfe garbage", true},
        {"[1,2]", false},
        {"{}", false},
        {"{\"entries\":5}", false},
        {"null", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        freshRun();
        listen();
        write(plants(), c.bytes);
        EXPECT_EQ(Inv::GetQuantity(1), 0);
        // The store has no entry for the plant, so not even an amount of 0 is covered.
        EXPECT_FALSE(Inv::HasEnough(1, 0));
        EXPECT_EQ(log().contains(engine::LogLevel::Warning, "[PlantInventory] Error al cargar: "), c.warns);
        EXPECT_EQ(onDisk(plants()), c.bytes);
        Inv::AddPlant(1, 2);
        EXPECT_EQ(onDisk(plants()), plantsFile({{1, 2}}));
        EXPECT_EQ(onDisk(aside(plants())), c.bytes);
    }
}

TEST_F(PlantInventoryTest, AnUnreadableFileIsNeverWrittenOverAndChangesStayInMemory) {
    write(plants(), plantsFile({{1, 40}}));
    {
        engine::ScopedFileFault fault(engine::FileStep::Read, EIO);
        // The load happens here, while the fault is active, and it is not repeated when the fault
        // ends.
        EXPECT_EQ(Inv::GetQuantity(1), 0);
    }
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "[PlantInventory] Error al cargar: "));
    // The addition starts from the empty store in memory, so the count becomes 3 and not 43. Its
    // save is refused, because writing it would destroy the 40 still in the file.
    Inv::AddPlant(1, 3);
    EXPECT_EQ(Inv::GetQuantity(1), 3);
    EXPECT_EQ(events, (Counts{{1, 3}}));
    EXPECT_TRUE(log().contains(engine::LogLevel::Error, "[PlantInventory] Error al guardar: "));
    EXPECT_EQ(onDisk(plants()), plantsFile({{1, 40}}));
    EXPECT_FALSE(engine::fileExists(aside(plants())));
}

TEST_F(PlantInventoryTest, AFailedSaveKeepsTheFileAndTheChangeIsWrittenWithTheNext) {
    Inv::AddPlant(6, 1);
    // Counts along with the lambda, so the test does not depend on how many failing saves the
    // helper tries.
    int expected = 1;
    engine::testing_io::expectFailedSavesKeepFile(plants(), [&] {
        // The plant is added whether or not the save succeeds. The lambda returns whether the
        // change was saved, which is what the helper needs to know.
        Inv::AddPlant(6, 1);
        ++expected;
        return Inv::UltimoCambioGuardado();
    });
    EXPECT_TRUE(log().contains(engine::LogLevel::Error, "[PlantInventory] Error al guardar: "));
    EXPECT_EQ(Inv::GetQuantity(6), expected);
    // This save succeeds and writes the count in memory, with the earlier unsaved additions
    // included and one plant spent.
    EXPECT_TRUE(Inv::SpendPlant(6, 1));
    EXPECT_EQ(onDisk(plants()), plantsFile({{6, expected - 1}}));
}

TEST_F(PlantInventoryTest, TheFileIsReadOncePerRunAndKeepsMembersItDoesNotKnow) {
    const std::string body = plantsFile({{2, 2}});
    // The closing brace is cut off and put back after an extra member, which gives an object with
    // its entries followed by temporada.
    write(plants(), body.substr(0, body.size() - 1) + ",\"temporada\":3}");
    EXPECT_EQ(Inv::GetQuantity(2), 2);
    // The file is replaced behind the inventory's back. The 50 is never seen in this run, and the
    // next save overwrites it with 2 + 1 = 3.
    write(plants(), plantsFile({{2, 50}}));
    EXPECT_EQ(Inv::GetQuantity(2), 2) << "not read again";
    Inv::AddPlant(2, 1);
    const std::string after = plantsFile({{2, 3}});
    // The unknown member is written back after the entries with its value unchanged.
    EXPECT_EQ(onDisk(plants()), after.substr(0, after.size() - 1) + ",\"temporada\":3}");
}

// The loader fuzz target's seed corpus, replayed through the inventory.
TEST_F(PlantInventoryTest, EverySeedOfTheCorpusLoadsByItsBranch) {
    replayCorpus<Counts>("plants", plants(), "[PlantInventory] Entrada corrupta", &Inv::Quantities,
                         [](Counts store) {
                             // Plant 1000 must not occur in any seed: the expected store appends
                             // it as a new last entry with a count of 1, while an existing entry
                             // would be increased in its place.
                             Inv::AddPlant(1000, 1);
                             store.emplace_back(1000, 1);
                             return store;
                         });
}

}  // namespace
