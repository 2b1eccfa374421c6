// Every definition asset the game ships loads cleanly, and every folder of assets belongs to a known kind.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "combat/Scrb_RabitoDeGatoData.h"
#include "content/templates/ability_templates.h"
#include "content/templates/character_templates.h"
#include "data/Scrb_BossZombie.h"
#include "data/Scrb_CharacterSpawnData.h"
#include "data/Scrb_NpcStats.h"
#include "data/Scrb_PlantData.h"
#include "data/Scrb_PlayerStats.h"
#include "data/Scrb_WeaponData.h"
#include "engine/io/definition_assets.h"
#include "support/engine_fixture.h"

namespace {

using engine::DefinitionAssets;

struct Kind {
    std::string_view folder;
    std::function<bool(const std::string&)> load;
};

template <class T>
Kind kind() {
    return {T::kAssetKind, [](const std::string& n) { return DefinitionAssets::load<T>(n) != nullptr; }};
}

// Assets name templates and sprites, which the game registers before anything loads.
class ShippedAssetsTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        content::registerAbilityTemplates(eng());
        content::registerCharacterTemplates(eng());
    }
};

TEST_F(ShippedAssetsTest, EveryAssetLoadsWithoutAWarning) {
    const Kind kinds[] = {kind<Scrb_NpcStats>(),          kind<Scrb_PlantData>(),
                          kind<Scrb_BossZombie>(),        kind<Scrb_WeaponData>(),
                          kind<Scrb_PlayerStats>(),       kind<Scrb_RabitoDeGatoData>(),
                          kind<Scrb_CharacterSpawnData>()};
    std::error_code ec;
    for (const auto& folder : std::filesystem::directory_iterator(DefinitionAssets::root(), ec)) {
        const std::string name = folder.path().filename().string();
        bool known = false;
        for (const Kind& k : kinds) known = known || k.folder == name;
        EXPECT_TRUE(known) << "content/assets/" << name << " is no kind of definition the game reads";
    }
    ASSERT_FALSE(ec) << DefinitionAssets::root();

    int loaded = 0;
    for (const Kind& k : kinds) {
        for (const std::string& n : DefinitionAssets::names(k.folder)) {
            EXPECT_TRUE(k.load(n)) << k.folder << "/" << n;
            ++loaded;
        }
    }
    EXPECT_GE(loaded, 6);
    for (const auto& e : log().entries()) ADD_FAILURE() << e.text;
}

TEST_F(ShippedAssetsTest, TheSixNpcKindsCarryWhatTheirAttackReads) {
    EXPECT_EQ(DefinitionAssets::names(Scrb_NpcStats::kAssetKind),
              (std::vector<std::string>{"aura", "biter", "bomb_carrier", "charger", "exploder", "ranged"}));
    struct Case {
        const char* name;
        NPC_Weapon weapon;
        bool aura;
    };
    const Case cases[] = {{"biter", NPC_Weapon::melee, false},
                          {"ranged", NPC_Weapon::weapon, false},
                          {"charger", NPC_Weapon::charge, false},
                          {"exploder", NPC_Weapon::explosive, false},
                          {"bomb_carrier", NPC_Weapon::explosive, false},
                          {"aura", NPC_Weapon::melee, true}};
    for (const Case& c : cases) {
        auto s = DefinitionAssets::load<Scrb_NpcStats>(c.name);
        ASSERT_TRUE(s) << c.name;
        EXPECT_EQ(s->npcWeapon, c.weapon) << c.name;
        EXPECT_EQ(s->hasSpeedAura, c.aura) << c.name;
        EXPECT_GT(s->maxHealth, 0) << c.name;
        EXPECT_GT(s->fireRate, 0.0f) << c.name << ": a bite needs a pause after it";
    }
    // The bomb carrier's blast reaches as far as a bean bomb's, beyond a plain exploder's.
    EXPECT_EQ(DefinitionAssets::load<Scrb_NpcStats>("bomb_carrier")->explosionRadius, 4.0f);
    EXPECT_EQ(DefinitionAssets::load<Scrb_NpcStats>("exploder")->explosionRadius, 3.0f);
    // Loaded once and shared.
    EXPECT_EQ(DefinitionAssets::load<Scrb_NpcStats>("biter"), DefinitionAssets::load<Scrb_NpcStats>("biter"));
}

}  // namespace
