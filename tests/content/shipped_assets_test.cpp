// Every definition asset the game ships loads cleanly, and every folder of assets belongs to a known kind.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "ai/Scr_Plant.h"
#include "combat/Scr_Abilities.h"
#include "combat/Scr_Bullet.h"
#include "combat/Scrb_RabitoDeGatoData.h"
#include "content/templates/game_templates.h"
#include "data/Scrb_AutorevivirData.h"
#include "data/Scrb_BossZombie.h"
#include "data/Scrb_CharacterSpawnData.h"
#include "data/Scrb_NpcStats.h"
#include "data/Scrb_PlantData.h"
#include "data/Scrb_PlayerStats.h"
#include "data/Scrb_WeaponData.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_library.h"
#include "engine/core/scene_manager.h"
#include "engine/io/definition_assets.h"
#include "frontend/RecompensasDeSobre.h"
#include "frontend/Scrb_StickerPackData.h"
#include "support/engine_fixture.h"

namespace {

using engine::DefinitionAssets;

// One definition type reduced to its folder and a loader, so that unrelated types fit in one array
// and one loop. The folder is a view and owns no text: it must point to something that outlives
// it, as the kAssetKind constants do.
struct Kind {
    std::string_view folder;
    std::function<bool(const std::string&)> load;
};

// Everything comes from T: the folder is its kAssetKind, and the lambda needs no capture because
// the type is fixed at compile time. The loaded asset is reduced to whether there is one.
template <class T>
Kind kind() {
    return {T::kAssetKind, [](const std::string& n) { return DefinitionAssets::load<T>(n) != nullptr; }};
}

// Assets name templates and sprites, which the game registers before anything loads.
class ShippedAssetsTest : public testing_support::EngineTest {
protected:
    void SetUp() override { content::registerGameTemplates(eng()); }
};

// Works in both directions: each folder on disk must match a kind in the table, then each name
// listed for a kind must load. A new definition type needs its entry here, or its folder is
// reported as unknown.
TEST_F(ShippedAssetsTest, EveryAssetLoadsWithoutAWarning) {
    const Kind kinds[] = {kind<Scrb_NpcStats>(),           kind<Scrb_PlantData>(),
                          kind<Scrb_BossZombie>(),         kind<Scrb_WeaponData>(),
                          kind<Scrb_PlayerStats>(),        kind<Scrb_RabitoDeGatoData>(),
                          kind<Scrb_CharacterSpawnData>(), kind<Scrb_AutorevivirData>(),
                          kind<Scrb_StickerPackData>(),    kind<engine::AudioClipAsset>()};
    // With an error code, failing to open the root does not throw: the iterator equals the end and
    // the loop body is skipped.
    std::error_code ec;
    for (const auto& folder : std::filesystem::directory_iterator(DefinitionAssets::root(), ec)) {
        const std::string name = folder.path().filename().string();
        bool known = false;
        for (const Kind& k : kinds) known = known || k.folder == name;
        EXPECT_TRUE(known) << "content/assets/" << name << " is no kind of definition the game reads";
    }
    // Read after the loop because a root that could not be opened looks just like an empty one,
    // which would pass the folder check unnoticed.
    ASSERT_FALSE(ec) << DefinitionAssets::root();

    int loaded = 0;
    for (const Kind& k : kinds) {
        for (const std::string& n : DefinitionAssets::names(k.folder)) {
            EXPECT_TRUE(k.load(n)) << k.folder << "/" << n;
            ++loaded;
        }
    }
    // A floor that keeps empty listings from passing as success. The six NPC kinds alone reach it.
    EXPECT_GE(loaded, 6);
    for (const auto& e : log().entries()) ADD_FAILURE() << e.text;
}

TEST_F(ShippedAssetsTest, EveryPathTheAbilitiesLoadHasItsTemplate) {
    // To the compiler a path is only text, so a template registered under another name shows up
    // only when the load returns nothing.
    for (const char* ruta : {Scr_Abilities::RutaBailarines, Scr_Abilities::RutaBolaDeDisco,
                             Scr_Abilities::RutaCampoMagnetizado, Scr_Abilities::RutaImpactrueno})
        EXPECT_TRUE(engine::Resources::load(ruta)) << ruta;
    for (const auto& e : log().entries()) ADD_FAILURE() << e.text;
}

TEST_F(ShippedAssetsTest, TheSixNpcKindsCarryWhatTheirAttackReads) {
    // Compared as an ordered list: the names must come back in alphabetical order, and an extra
    // asset fails just as a missing one does.
    EXPECT_EQ(DefinitionAssets::names(Scrb_NpcStats::kAssetKind),
              (std::vector<std::string>{"aura", "biter", "bomb_carrier", "charger", "exploder", "ranged"}));
    struct Case {
        const char* name;
        NPC_Weapon weapon;
        bool aura;
    };
    // The weapon alone does not tell the six apart: exploder and bomb_carrier are both explosive,
    // and biter and aura both melee. The last column separates the second pair, the blast radii
    // below the first.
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
    // Whole numbers such as 3 and 4 are exact as floats, so they can be compared without a
    // tolerance.
    EXPECT_EQ(DefinitionAssets::load<Scrb_NpcStats>("exploder")->explosionRadius, 3.0f);
    // Loaded once and shared.
    EXPECT_EQ(DefinitionAssets::load<Scrb_NpcStats>("biter"), DefinitionAssets::load<Scrb_NpcStats>("biter"));
}

TEST_F(ShippedAssetsTest, TheSevenPlantKindsEachHaveTheirTemplateAndDistinctIds) {
    const std::vector<std::string> nombres = DefinitionAssets::names(Scrb_PlantData::kAssetKind);
    ASSERT_EQ(nombres.size(), 7u);
    // Sets drop duplicates, so their final sizes show whether any value repeats: two plants
    // sharing an id would leave 6 ids for 7 assets.
    std::set<PlantType> tipos;
    std::set<int> ids;
    for (const std::string& n : nombres) {
        auto d = DefinitionAssets::load<Scrb_PlantData>(n);
        ASSERT_TRUE(d) << n;
        tipos.insert(d->plantType);
        ids.insert(d->plantId);
        EXPECT_EQ(d->plantClass, NPC_Class::Plant) << n;
        EXPECT_FALSE(d->plantName.empty()) << n;
        EXPECT_TRUE(d->icon) << n << ": the pot buttons show it";
        // Fatal, like the checks on the asset and its Scr_Plant, because the pointer is followed
        // right after.
        ASSERT_TRUE(d->plantPrefab) << n;
        const Scr_Plant* p = d->plantPrefab->getComponent<Scr_Plant>();
        ASSERT_TRUE(p) << n;
        EXPECT_TRUE(p->animator) << n;
        const bool dispara = d->plantType == PlantType::Attacker || d->plantType == PlantType::AutoAttacker;
        // An equality and not a one-way check: a plant that shoots must have the point, and one
        // that does not shoot must not have it.
        EXPECT_EQ(d->plantPrefab->transform().find("ShootPoint") != nullptr, dispara) << n;
        // Only the two attacking types are asked for a bullet, so the other plants may leave
        // theirs empty.
        if (dispara) {
            ASSERT_TRUE(d->bulletPrefab) << n;
            EXPECT_TRUE(d->bulletPrefab->getComponent<Scr_Bullet>()) << n;
        }
    }
    EXPECT_EQ(tipos.size(), 7u) << "one asset per kind";
    EXPECT_EQ(ids.size(), 7u) << "the plant inventory keys them apart";
    EXPECT_EQ(ids.count(0), 0u) << "0 is a new asset's default id";
}

}  // namespace

namespace {

TEST_F(ShippedAssetsTest, TheThreePacksCanBeBoughtOnAFreshProfile) {
    const std::vector<std::string> nombres = DefinitionAssets::names(Scrb_StickerPackData::kAssetKind);
    ASSERT_EQ(nombres.size(), 3u);
    for (const std::string& n : nombres) {
        // Adds the pack's name to any failure inside this pass of the loop, including the fatal
        // ones, so the checks need no message of their own.
        SCOPED_TRACE(n);
        const auto pack = DefinitionAssets::load<Scrb_StickerPackData>(n);
        ASSERT_TRUE(pack);
        EXPECT_FALSE(pack->packName.empty());
        EXPECT_GT(pack->cost, 0);
        EXPECT_GT(pack->totalItems, 0);
        // The pool is what the pack can still give. Nothing has been bought or unlocked in this
        // test, so an empty one would mean a pack that could not be sold even once.
        const std::vector<RecompensaDeSobre> pool = RecompensasDeSobre::BuildRewardPool(*pack);
        EXPECT_FALSE(pool.empty()) << "sold out on a fresh profile";
    }
    // Checked once after the loop, so it covers what loading the packs and building their pools
    // has logged.
    for (const auto& e : log().entries()) ADD_FAILURE() << e.text;
}

}  // namespace
