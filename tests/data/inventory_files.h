#pragma once
// The bytes the two inventories write, computed here on their own from the files' rules, and a fixture that
// reads and writes those files in the test's data folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/ArchivoDeInventario.h"
#include "data/Scr_CharacterInventory.h"
#include "data/Scr_PlantInventory.h"
#include "engine/core/static_reset.h"
#include "engine/io/file_io.h"
#include "support/engine_fixture.h"

namespace inventory_test {

inline std::int32_t producto(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

inline std::int32_t plantValue(int count) { return count ^ Scr_PlantInventory::ObfuscationKey; }
inline std::int32_t plantChecksum(int id, std::int32_t value) {
    return producto(id, ArchivoDeInventario::IdMultiplier) ^
           producto(value, ArchivoDeInventario::ValueMultiplier) ^ Scr_PlantInventory::ObfuscationKey;
}
inline std::int32_t characterChecksum(int id) {
    return producto(id, ArchivoDeInventario::IdMultiplier) ^ Scr_CharacterInventory::ObfuscationKey;
}

// One entry of "plants_owned.dat" as the game writes it.
inline std::string plantEntry(int id, int count) {
    const std::int32_t v = plantValue(count);
    return "{\"id\":" + std::to_string(id) + ",\"obfuscatedValue\":" + std::to_string(v) +
           ",\"checksum\":" + std::to_string(plantChecksum(id, v)) + "}";
}
inline std::string characterEntry(int id) {
    return "{\"id\":" + std::to_string(id) + ",\"checksum\":" + std::to_string(characterChecksum(id)) + "}";
}

inline std::string wrapper(const std::vector<std::string>& entries) {
    std::string s = "{\"entries\":[";
    for (std::size_t i = 0; i < entries.size(); ++i) s += (i ? "," : "") + entries[i];
    return s + "]}";
}
inline std::string plantsFile(const std::vector<std::pair<int, int>>& counts) {
    std::vector<std::string> e;
    for (const auto& [id, count] : counts) e.push_back(plantEntry(id, count));
    return wrapper(e);
}
inline std::string charactersFile(const std::vector<int>& ids) {
    std::vector<std::string> e;
    for (int id : ids) e.push_back(characterEntry(id));
    return wrapper(e);
}

class InventoryTest : public testing_support::EngineTest {
protected:
    std::filesystem::path plants() const { return dataDir() / "plants_owned.dat"; }
    std::filesystem::path characters() const { return dataDir() / "characters_unlocked.dat"; }
    static std::filesystem::path aside(const std::filesystem::path& file) {
        return std::filesystem::path(file) += ".damaged";
    }
    static void write(const std::filesystem::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    static std::optional<std::string> onDisk(const std::filesystem::path& file) {
        return engine::readFile(file);
    }
    // A new run of the game on an emptied data folder.
    void freshRun() {
        engine::StaticReset::resetAll();
        for (const auto& e : std::filesystem::directory_iterator(dataDir()))
            std::filesystem::remove(e.path());
        log().clear();
    }

    // Each seed of a loader's fuzz corpus as the file of a fresh run: "good_" seeds load entries without a
    // warning, "bad_" ones lose an entry with its warning, "text_" ones load none. load() gives the store;
    // change() makes a change and gives the store a new run must then read back from the file.
    template <class Store>
    void replayCorpus(std::string_view folder, const std::filesystem::path& file, std::string_view warning,
                      const std::function<Store()>& load, const std::function<Store(Store)>& change) {
        const auto corpus = std::filesystem::path(__FILE__).parent_path() / "../fuzz/corpus" / folder;
        int seeds = 0;
        for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
            ++seeds;
            const std::string name = entry.path().filename().string();
            SCOPED_TRACE(name);
            freshRun();
            const std::optional<std::string> bytes = engine::readFile(entry.path());
            ASSERT_TRUE(bytes);
            write(file, *bytes);
            const Store loaded = load();
            const bool warned = log().contains(warning);
            if (name.rfind("good_", 0) == 0) {
                EXPECT_FALSE(loaded.empty());
                EXPECT_FALSE(warned);
            } else if (name.rfind("bad_", 0) == 0) {
                EXPECT_TRUE(warned);
            } else {
                EXPECT_TRUE(loaded.empty());
            }
            const Store expected = change(loaded);
            engine::StaticReset::resetAll();
            EXPECT_EQ(load(), expected) << "what was written reads back";
        }
        EXPECT_GT(seeds, 0);
    }
};

}  // namespace inventory_test
