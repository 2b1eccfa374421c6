// A match that opens on the loading screen: the spawned character is held until the screen ends, and a
// restart from the pause menu skips exactly the next screen, whose player then starts free.
#include <gtest/gtest.h>

#include <memory>

#include "combat/Scr_Abilities.h"
#include "combat/Scr_PlayerMovement.h"
#include "combat/Scr_WeaponController.h"
#include "frontend/Scr_LoadingScreen.h"
#include "frontend/character_fixture.h"
#include "match/Scr_CharacterSpawner.h"

namespace {

class PartidaConCargaTest : public frontend_test::CharacterFixture {
protected:
    PartidaConCargaTest() {
        personajeJugable = personaje(1, "Guisante", "Control de plagas", true);
        engine::GameObject& t = *personajeJugable->prefab;
        t.addComponent<Scr_PlayerMovement>();
        t.addComponent<Scr_WeaponController>();
        t.addComponent<Scr_Abilities>();
        // The match scene as built: its loading screen and the character spawner.
        eng().registerScene("Partida", [this] {
            content::ConReferencias<Scr_LoadingScreen>("Carga", [](Scr_LoadingScreen&) {});
            engine::GameObject::create("Spawner").addComponent<Scr_CharacterSpawner>().fallbackCharacter =
                personajeJugable;
        });
    }
    // Loads the match and lets its components start; the spawned player's movement.
    Scr_PlayerMovement& partida() {
        eng().loadSceneNow("Partida");
        stepFrames(1);
        Scr_PlayerMovement* m = engine::findFirst<Scr_PlayerMovement>();
        EXPECT_NE(m, nullptr);
        return *m;
    }

    frontend_test::CharacterRef personajeJugable;
};

TEST_F(PartidaConCargaTest, TheSpawnedPlayerIsHeldUntilTheScreenEndsAndARestartSkipsOnlyTheNextScreen) {
    EXPECT_FALSE(partida().canMove());
    stepSeconds(15);
    EXPECT_TRUE(engine::findFirst<Scr_PlayerMovement>()->canMove());

    Scr_LoadingScreen::saltarPantallaDeCarga = true;
    Scr_PlayerMovement& reiniciada = partida();
    EXPECT_TRUE(reiniciada.canMove());
    EXPECT_TRUE(reiniciada.getComponent<Scr_Abilities>()->puedeUsarHabilidades());
    EXPECT_FALSE(Scr_LoadingScreen::pantallaDeCargaActiva);

    EXPECT_FALSE(partida().canMove()) << "the match after that shows the screen again";
    EXPECT_TRUE(Scr_LoadingScreen::pantallaDeCargaActiva);
}

}  // namespace
