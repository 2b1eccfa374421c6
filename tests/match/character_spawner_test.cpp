// The character spawner and the selection holder: which variant a match spawns (selected, unlocked,
// locked, fallback), where, and how the new player is bound to the HUD and to the loading screen.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "combat/Scr_PlayerStats.h"
#include "combat/Scr_PlayerUI.h"
#include "combat/player_rig.h"
#include "data/IPantallaDeCarga.h"
#include "data/Scr_CharacterInventory.h"
#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/static_reset.h"
#include "engine/io/file_io.h"
#include "engine/ui/graphic.h"
#include "match/Scr_CharacterSelectionManager.h"
#include "match/Scr_CharacterSpawner.h"
#include "support/engine_fixture.h"

namespace {

using Character = std::shared_ptr<Scrb_CharacterSpawnData>;

// Stands in for the match's loading screen: it records the players it was handed.
class PantallaDePrueba : public engine::Component, public IPantallaDeCarga {
public:
    HUERTO_COMPONENT(PantallaDePrueba)
    std::vector<engine::Ref<engine::GameObject>> recibidos;
    void SetPlayer(engine::GameObject* player) override { recibidos.emplace_back(player); }
    // Being found depends on being enabled, so deactivating the object is enough to take this
    // screen out of the registry.
    void onEnable() override { UnirseAlRegistro(); }
    void onDisable() override { SalirDelRegistro(); }
};

class CharacterSpawnerTest : public testing_support::EngineTest {
protected:
    // A variant whose template is named after it, so the spawned copy tells which one came.
    Character variant(int id, const std::string& name, bool porDefecto = false) {
        // Also called by the member initialisers below, which run once the EngineTest base has
        // been constructed. The stats go on the template so that the spawned copy carries its own,
        // which the HUD is then bound to.
        auto c = std::make_shared<Scrb_CharacterSpawnData>();
        c->variantId = id;
        c->characterName = name;
        c->unlockedByDefault = porDefecto;
        c->icon = engine::UiAssets::addSprite("icono_" + name, 64, 64);
        engine::GameObject& t = engine::GameObject::createTemplate(name);
        t.addComponent<Scr_PlayerStats>().playerStatsData = combat_test::plantDefinition();
        c->prefab = &t;
        return c;
    }
    // The selection is in place before the next frame, when a spawner reads it. Where another
    // holder already lives, the new one destroys itself, so the returned reference must not be
    // kept there.
    Scr_CharacterSelectionManager& holder(Character selected = nullptr) {
        auto& h = engine::GameObject::create("Seleccion").addComponent<Scr_CharacterSelectionManager>();
        h.SetSelectedCharacter(selected);
        return h;
    }
    // The match scene's spawner: it acts when it starts.
    Scr_CharacterSpawner& spawner(Character fallback) {
        engine::GameObject& punto = engine::GameObject::create("Punto");
        punto.transform().setPosition({4, 1, -2});
        // A quarter turn about Y takes forward from (0, 0, 1) to (1, 0, 0), a direction that a
        // spawner ignoring the point's rotation would miss.
        punto.transform().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
        engine::GameObject& o = engine::GameObject::create("Spawner");
        auto& s = o.addComponent<Scr_CharacterSpawner>();
        s.characterSpawnPoint = &punto.transform();
        s.fallbackCharacter = fallback;
        return s;
    }
    // The name of the object the match spawned, or "" for none.
    std::string spawned(Character fallback) {
        // The spawner acts during this one frame, so any holder, unlock or HUD a test needs has to
        // exist before this call.
        Scr_CharacterSpawner& s = spawner(std::move(fallback));
        stepFrames(1);
        return s.currentCharacter ? s.currentCharacter->name : "";
    }

    Character girasol = variant(1, "Girasol");
    Character zombi = variant(2, "Zombi");
    Character inicial = variant(3, "Inicial", true);
};

TEST_F(CharacterSpawnerTest, TheSelectionIsSpawnedOnlyWhenUnlocked) {
    struct Case {
        const char* name;
        bool conHolder;
        Character selected;
        bool unlocked;
        Character fallback;
        std::string expected;
        bool warns;
    };
    // Girasol and Zombi are locked unless a row unlocks them, while Inicial is unlocked by
    // default. The lock matters for a selection only: as a fallback, Girasol is spawned though
    // locked. The warning is expected even when there is no fallback to use.
    const Case cases[] = {
        {"no holder", false, nullptr, false, zombi, "Zombi", false},
        {"holder without a selection", true, nullptr, false, zombi, "Zombi", false},
        {"locked selection", true, girasol, false, zombi, "Zombi", true},
        {"unlocked selection", true, girasol, true, zombi, "Girasol", false},
        {"unlocked by default, no stored unlock", true, inicial, false, zombi, "Inicial", false},
        {"the fallback is not checked", false, nullptr, false, girasol, "Girasol", false},
        {"locked selection and no fallback", true, girasol, false, nullptr, "", true},
        {"no holder and no fallback", false, nullptr, false, nullptr, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both the class-wide state and the stored files must go, or an unlock would carry over:
        // the fourth row unlocks Girasol and the seventh needs it locked again.
        engine::StaticReset::resetAll();
        for (const auto& e : std::filesystem::directory_iterator(dataDir()))
            std::filesystem::remove(e.path());
        log().clear();
        if (c.conHolder) holder(c.selected);
        // Reads the selected variant, so a row marked unlocked must also have a selection.
        if (c.unlocked) Scr_CharacterInventory::Unlock(c.selected->variantId);
        EXPECT_EQ(spawned(c.fallback), c.expected);
        // The text names Girasol because it is the only locked selection in the table; a row with
        // another one would need its own text. The count after it rules out further warnings.
        EXPECT_EQ(
            log().contains(engine::LogLevel::Warning,
                           "[CharacterSpawner] La variante seleccionada 'Girasol' no está desbloqueada. "
                           "Usando fallback."),
            c.warns);
        EXPECT_EQ(log().count(engine::LogLevel::Warning), c.warns ? 1 : 0);
        // The file exists only in the row that calls Unlock. Inicial passes by its default and
        // leaves no file.
        EXPECT_EQ(engine::fileExists(dataDir() / "characters_unlocked.dat"), c.unlocked)
            << "asking writes nothing";
    }
}

TEST_F(CharacterSpawnerTest, TheCharacterAppearsAtThePointBoundToTheHudAndTheLoadingScreen) {
    combat_test::Hud hud = combat_test::buildHud();
    engine::Image& icono = engine::GameObject::create("Icono").addComponent<engine::Image>();
    // Assigned before the spawn, since the icon is filled in when the HUD is bound to the new
    // player.
    hud.ui->characterIconImage = &icono;
    PantallaDePrueba& pantalla = engine::GameObject::create("Carga").addComponent<PantallaDePrueba>();
    // Inicial needs no stored unlock, and the different fallback would show by its name if the
    // selection were not used.
    holder(inicial);
    Scr_CharacterSpawner& s = spawner(zombi);
    stepFrames(1);
    ASSERT_TRUE(s.currentCharacter);
    engine::GameObject& jugador = *s.currentCharacter;
    EXPECT_EQ(jugador.name, "Inicial");
    const glm::vec3 p = jugador.transform().position();
    EXPECT_NEAR(p.x, 4, 1e-5f);
    EXPECT_NEAR(p.y, 1, 1e-5f);
    EXPECT_NEAR(p.z, -2, 1e-5f);
    EXPECT_NEAR(glm::dot(jugador.transform().forward(), glm::vec3(1, 0, 0)), 1, 1e-5f);
    // The stats must be those of the spawned copy, not of the template it was made from.
    EXPECT_EQ(hud.ui->CurrentPlayerStats(), jugador.getComponent<Scr_PlayerStats>());
    EXPECT_EQ(icono.sprite, inicial->icon);
    ASSERT_EQ(pantalla.recibidos.size(), 1u);
    EXPECT_EQ(pantalla.recibidos[0].get(), &jugador);
}

TEST_F(CharacterSpawnerTest, NothingSpawnedBindsNothingAndMissingBindingsAreSkipped) {
    combat_test::Hud hud = combat_test::buildHud();
    PantallaDePrueba& pantalla = engine::GameObject::create("Carga").addComponent<PantallaDePrueba>();
    // A copy, so that the shared variant keeps its template. It is still unlocked by default, so
    // it passes the lock check and fails only for want of a template.
    auto sinPlantilla = std::make_shared<Scrb_CharacterSpawnData>(*inicial);
    sinPlantilla->prefab = nullptr;
    Scr_CharacterSelectionManager& seleccion = holder(sinPlantilla);
    EXPECT_EQ(spawned(zombi), "") << "an asset without a template does not fall back";
    EXPECT_EQ(hud.ui->CurrentPlayerStats(), nullptr);
    EXPECT_TRUE(pantalla.recibidos.empty());

    // A skipped loading screen deactivates its object at creation: it is not found and locks nobody.
    engine::destroy(hud.ui->gameObject());
    pantalla.gameObject().setActive(false);
    // Without a selection the same holder now leads to the fallback, so this spawn succeeds with
    // neither a HUD nor a loading screen to bind.
    seleccion.SetSelectedCharacter(nullptr);
    stepFrames(1);
    EXPECT_EQ(spawned(zombi), "Zombi");
    EXPECT_TRUE(pantalla.recibidos.empty());
    EXPECT_EQ(IPantallaDeCarga::Activa(), nullptr);
}

TEST_F(CharacterSpawnerTest, ASecondSpawnReplacesThePreviousCharacterUnlessAskedNotTo) {
    Scr_CharacterSpawner& s = spawner(girasol);
    stepFrames(1);
    // Held as a Ref because it turns empty when its object is destroyed, which is what the check
    // after the second spawn relies on.
    const engine::Ref<engine::GameObject> primero = s.currentCharacter;
    s.SpawnSelectedCharacter();
    stepFrames(1);
    EXPECT_FALSE(primero);
    const engine::Ref<engine::GameObject> segundo = s.currentCharacter;
    s.replacePrevious = false;
    s.SpawnSelectedCharacter();
    stepFrames(1);
    // With replacement off, the second character lives on, and currentCharacter moves to the
    // third.
    EXPECT_TRUE(segundo);
    EXPECT_NE(s.currentCharacter, segundo);
}

TEST_F(CharacterSpawnerTest, TheFirstHolderKeepsTheSelectionAcrossScenesAndRestarts) {
    // Both scenes build a holder with an empty selection. If a later one took over, Inicial would
    // be lost and the spawner would bring Zombi instead.
    engine::SceneManager::registerScene("Seleccion", [this] { holder(nullptr); });
    engine::SceneManager::registerScene("Partida", [this] {
        holder(nullptr);
        spawner(zombi);
    });
    engine::SceneManager::loadScene("Seleccion");
    stepFrames(1);
    Scr_CharacterSelectionManager* primero = Scr_CharacterSelectionManager::Instance();
    ASSERT_NE(primero, nullptr);
    primero->SetSelectedCharacter(inicial);
    // Repeated loads of the same scene stand for restarts: the holder must be the same object each
    // time, not merely one with an equal selection.
    for (int partida = 0; partida < 3; ++partida) {
        SCOPED_TRACE(partida);
        engine::SceneManager::loadScene("Partida");
        stepFrames(2);
        EXPECT_EQ(Scr_CharacterSelectionManager::Instance(), primero);
        EXPECT_EQ(primero->SelectedCharacter(), inicial);
        std::vector<std::string> nombres;
        for (Scr_CharacterSpawner* s : engine::findAll<Scr_CharacterSpawner>())
            nombres.push_back(s->currentCharacter ? s->currentCharacter->name : "");
        // Comparing the whole list also checks that just one spawner is alive, so the previous
        // scene's spawner is gone.
        EXPECT_EQ(nombres, std::vector<std::string>{"Inicial"});
        EXPECT_EQ(engine::findAll<Scr_CharacterSelectionManager>().size(), 1u)
            << "the scene's own holder destroyed itself";
    }
}

TEST_F(CharacterSpawnerTest, TheRewardDropImageFallsBackToTheIcon) {
    EXPECT_EQ(girasol->RewardId(), 1);
    EXPECT_EQ(girasol->RewardName(), "Girasol");
    // No drop image has been assigned yet, so the icon is returned. Once one is set below, only
    // the drop image changes and RewardIcon keeps giving the icon.
    EXPECT_EQ(girasol->RewardDropImage(), girasol->icon);
    girasol->dropImage = engine::UiAssets::addSprite("carta_girasol", 128, 256);
    EXPECT_EQ(girasol->RewardDropImage(), girasol->dropImage);
    EXPECT_EQ(girasol->RewardIcon(), girasol->icon);
}

}  // namespace
