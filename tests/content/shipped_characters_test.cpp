// The playable characters the game ships: two per side, each with its weapon and three ability slots, one
// hybrid weapon among them, and each spawned by the match's spawner from its asset alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "combat/Scr_Abilities.h"
#include "combat/Scr_CameraThirdPerson.h"
#include "combat/Scr_PlayerStats.h"
#include "combat/Scr_WeaponController.h"
#include "combat/Scrb_BombaDeFrijolData.h"
#include "combat/player_rig.h"
#include "content/templates/ability_templates.h"
#include "content/templates/character_templates.h"
#include "data/Scr_CharacterInventory.h"
#include "data/Scrb_CharacterSpawnData.h"
#include "engine/io/definition_assets.h"
#include "engine/render/camera.h"
#include "match/Scr_CharacterSpawner.h"
#include "support/engine_fixture.h"

namespace {

using engine::DefinitionAssets;

class ShippedCharactersTest : public testing_support::EngineTest {
protected:
    // Templates are registered before any definition is loaded, because a definition names its
    // prefab by template path. A path that names no template leaves the reference empty, and the
    // prefab assertions below would then fail.
    void SetUp() override {
        content::registerAbilityTemplates(eng());
        content::registerCharacterTemplates(eng());
    }
    static engine::DefinitionRef<Scrb_CharacterSpawnData> load(const std::string& name) {
        return DefinitionAssets::load<Scrb_CharacterSpawnData>(name);
    }
};

TEST_F(ShippedCharactersTest, TwoPerSideEachArmedWithThreeSlots) {
    // The list is compared whole and in order, so a character asset added, renamed or removed must
    // be reflected here as well as in the per-side counts at the end.
    const std::vector<std::string> names = DefinitionAssets::names(Scrb_CharacterSpawnData::kAssetKind);
    EXPECT_EQ(names, (std::vector<std::string>{"boogalu", "girasol", "lanzaguisantes", "magnetozeta"}));
    // Both tallies rely on operator[] creating a missing key with 0, so a side that has no
    // character at all reads as 0 below and fails its expectation.
    std::map<NPC_Class, int> porLado;
    std::map<NPC_Class, int> jugablesDeInicio;
    int hibridas = 0;
    std::vector<int> ids;
    for (const std::string& n : names) {
        SCOPED_TRACE(n);
        const auto c = load(n);
        // These are assertions rather than expectations because the lines after them dereference
        // the definition and its prefab. A failure ends the whole test, so the remaining
        // characters go unchecked in that run.
        ASSERT_TRUE(c);
        ASSERT_TRUE(c->prefab);
        EXPECT_TRUE(c->soloVistaPrefab);
        EXPECT_TRUE(c->icon && c->classIcon);
        EXPECT_FALSE(c->characterName.empty() || c->className.empty() || c->description.empty());
        EXPECT_TRUE(c->unlockedByDefault || c->dropImage) << "a variant the shop grants has its reveal card";
        ids.push_back(c->variantId);

        // The components are read from an instantiated copy, which shows that the asset yields a
        // complete character with nothing wired by a scene.
        engine::GameObject& o = engine::instantiate(*c->prefab);
        const Scr_PlayerStats* stats = o.getComponent<Scr_PlayerStats>();
        ASSERT_TRUE(stats && stats->playerStatsData);
        EXPECT_GT(stats->playerStatsData->maxHealthPlayer, 0);
        EXPECT_GT(stats->playerStatsData->speed, 0.0f);
        // The side is stored twice, in the stats asset and in the component, and the two must
        // agree. The tallies below count by the component's value.
        EXPECT_EQ(static_cast<int>(stats->playerStatsData->playerClass),
                  static_cast<int>(stats->playerClass));
        ++porLado[stats->playerClass];
        if (c->unlockedByDefault) ++jugablesDeInicio[stats->playerClass];
        const Scr_WeaponController* arma = o.getComponent<Scr_WeaponController>();
        ASSERT_TRUE(arma && arma->weaponData());
        // One bullet prefab of the two is enough, so a weapon that fills only the second still
        // passes.
        EXPECT_TRUE(arma->weaponData()->prefabBullet || arma->weaponData()->prefabBullet2);
        if (arma->EsHibridaMeleeWeapon()) ++hibridas;
        const Scr_Abilities* slots = o.getComponent<Scr_Abilities>();
        ASSERT_TRUE(slots);
        ASSERT_EQ(slots->abilities.size(), 3u);
        for (const AbilitySlotData& s : slots->abilities) EXPECT_TRUE(s.icono);
        for (const AbilitySlotData& s : slots->abilities) {
            // This ability needs weapon data kept on the component itself, outside its slot, so
            // the reference is required only of characters that carry the ability. The bean bomb
            // below follows the same rule, and its data must also name a prefab.
            if (s.ability == Abilities::Guisantralladora) {
                EXPECT_TRUE(slots->weaponDataGuisantralladora);
            }
            if (s.ability == Abilities::Bomba_de_Frijol) {
                EXPECT_TRUE(slots->bombaDeFrijolData && slots->bombaDeFrijolData->prefab);
            }
        }
    }
    EXPECT_EQ(porLado[NPC_Class::Plant], 2);
    EXPECT_EQ(porLado[NPC_Class::Zombie], 2);
    EXPECT_EQ(jugablesDeInicio[NPC_Class::Plant], 1) << "a new profile can play either side";
    EXPECT_EQ(jugablesDeInicio[NPC_Class::Zombie], 1);
    EXPECT_EQ(hibridas, 1);
    // Sorting puts equal ids side by side, which is what adjacent_find looks for. Ids 3, 1, 3
    // would become 1, 3, 3 and the search would stop at the first 3 instead of reaching the end.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "variant ids are unique";
}

TEST_F(ShippedCharactersTest, TheSpawnerPlacesAShippedCharacterAndTheHudFollowsIt) {
    combat_test::buildFloor();
    combat_test::buildMainCamera();
    combat_test::Hud hud = combat_test::buildHud();
    Scr_CharacterSpawner& spawner =
        engine::GameObject::create("Spawner").addComponent<Scr_CharacterSpawner>();
    spawner.transform().setPosition({0, 1, 0});
    // The character is set before the first frame runs, and the test looks for the spawned object
    // only after two frames have passed.
    spawner.fallbackCharacter = load("magnetozeta");
    stepFrames(2);
    ASSERT_TRUE(spawner.currentCharacter);
    Scr_PlayerStats* stats = spawner.currentCharacter->getComponent<Scr_PlayerStats>();
    EXPECT_EQ(hud.ui->CurrentPlayerStats(), stats);
    // The 110 is the health magnetozeta starts with, so a change to its balance has to be made
    // here too.
    EXPECT_EQ(hud.health->text, "110");
    // A negative amount takes health away: 110 - 10 = 100. No frame is stepped before the next
    // check, so the HUD text has to change within this call.
    stats->HealthPlayer(-10);
    EXPECT_EQ(hud.health->text, "100");
    const Scr_WeaponController* arma = spawner.currentCharacter->getComponent<Scr_WeaponController>();
    // Pointers are compared, so the HUD must follow the very component of the spawned object and
    // not another one with equal values.
    EXPECT_EQ(hud.ui->weaponController.get(), arma);
    // Its template cannot name the scene's camera: it aims through the main one, the crosshair's, and
    // kicks its own orbit camera.
    EXPECT_EQ(arma->playerCamera.get(), engine::Camera::main());
    EXPECT_EQ(arma->cameraRecoil.get(), spawner.currentCharacter->getComponent<Scr_CameraThirdPerson>());
}

}  // namespace
