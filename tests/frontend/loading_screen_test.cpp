// The loading screen: tips on real time, its end at 15 s whatever the time scale, the player held until
// then, the one-shot skip, and the flag that a screen is up cleared however the screen goes away.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "combat/Scr_Abilities.h"
#include "combat/Scr_PlayerMovement.h"
#include "combat/Scr_WeaponController.h"
#include "engine/anim/animator.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/graphic.h"
#include "frontend/Scr_LoadingScreen.h"
#include "frontend/frontend_fixture.h"

namespace {

class LoadingScreenTest : public frontend_test::FrontendTest {
protected:
    // The screen is already up on return: tests read its active flag without stepping a frame. An
    // empty list of tips is allowed.
    Scr_LoadingScreen& pantalla(std::vector<std::string> consejos = {"riega", "planta", "corre"}) {
        return content::ConReferencias<Scr_LoadingScreen>("Carga", [&](Scr_LoadingScreen& p) {
            p.panelAnimator = &p.gameObject().addComponent<engine::Animator>();
            p.textoConsejo = &content::Texto("Consejo");
            p.consejos = std::move(consejos);
        });
    }
    // The player's components on an object that never wakes: the locks are all this screen touches.
    static engine::GameObject& jugador(bool conHabilidades = true) {
        engine::GameObject& o = engine::GameObject::create("Jugador");
        o.setActive(false);
        o.addComponent<Scr_PlayerMovement>();
        o.addComponent<Scr_WeaponController>();
        if (conHabilidades) o.addComponent<Scr_Abilities>();
        return o;
    }
    // True when this screen's own reason is among the locks of every component the player has.
    // Missing abilities count as held, so a player without them can be checked too.
    static bool bloqueado(const engine::GameObject& j) {
        constexpr MotivoDeBloqueo m = MotivoDeBloqueo::PantallaDeCarga;
        const Scr_Abilities* a = j.getComponent<Scr_Abilities>();
        return j.getComponent<Scr_PlayerMovement>()->bloqueoMovimiento.bloqueadoPor(m) &&
               j.getComponent<Scr_WeaponController>()->bloqueoDisparo.bloqueadoPor(m) &&
               (!a || a->bloqueoHabilidades.bloqueadoPor(m));
    }
    // Stricter than the opposite of bloqueado: no reason of any kind may be left. A player held
    // only by KO is neither bloqueado nor libre.
    static bool libre(const engine::GameObject& j) {
        const Scr_Abilities* a = j.getComponent<Scr_Abilities>();
        return j.getComponent<Scr_PlayerMovement>()->canMove() &&
               j.getComponent<Scr_WeaponController>()->canShoot() && (!a || a->puedeUsarHabilidades());
    }
    // Each tip shown until `hasta` real seconds, with the real time it was shown at. The text is emptied
    // after each read so that a tip shown twice in a row is seen twice.
    std::vector<std::pair<double, std::string>> consejosHasta(Scr_LoadingScreen& p, double hasta) {
        std::vector<std::pair<double, std::string>> vistos;
        const double t0 = engine::Time::realtimeSinceStartup();
        // Reads before it steps, so a tip set during the screen's creation is recorded at about 0
        // s.
        while (engine::Time::realtimeSinceStartup() - t0 < hasta) {
            if (!p.textoConsejo->text.empty()) {
                vistos.emplace_back(engine::Time::realtimeSinceStartup() - t0, p.textoConsejo->text);
                p.textoConsejo->text.clear();
            }
            stepFrames(1);
        }
        return vistos;
    }
};

TEST_F(LoadingScreenTest, TipsComeAtZeroAndSevenPointSixAndTheScreenEndsAtFifteenRealSecondsAtTimeScaleZero) {
    Scr_LoadingScreen& p = pantalla();
    EXPECT_TRUE(Scr_LoadingScreen::pantallaDeCargaActiva);
    engine::Time::setTimeScale(0);
    // Watching for 20 s goes past the end at 15 s. A third tip would be due at 2 x 7.6 = 15.2 s,
    // so finding just two shows that the tips stop with the screen.
    const auto vistos = consejosHasta(p, 20);
    ASSERT_EQ(vistos.size(), 2u);
    // The tolerance of 0.02 s is a little more than one frame at 60 frames a second (0.0167 s).
    EXPECT_NEAR(vistos[0].first, 0, 0.02);
    EXPECT_NEAR(vistos[1].first, 7.6, 0.02);
    EXPECT_NE(vistos[0].second, vistos[1].second);
    EXPECT_TRUE(p.cargaTerminada);
    EXPECT_FALSE(Scr_LoadingScreen::pantallaDeCargaActiva);
    ASSERT_FALSE(p.panelAnimator->calls().empty());
    EXPECT_EQ(p.panelAnimator->calls().back().kind, engine::AnimatorCallKind::SetTrigger);
    EXPECT_EQ(p.panelAnimator->calls().back().name, "TerminarCarga");
    // Once the screen ends, the cursor is handed back to play: locked and hidden.
    EXPECT_EQ(engine::Cursor::lockState(), engine::CursorLockMode::Locked);
    EXPECT_FALSE(engine::Cursor::visible());
}

TEST_F(LoadingScreenTest, TheEndComesAtFifteenSecondsToTheFrame) {
    // With no tips the text must stay empty and the screen must still end on time.
    Scr_LoadingScreen& p = pantalla({});
    const double t0 = engine::Time::realtimeSinceStartup();
    // The limit of 2000 frames is about 33 s at 60 frames a second, so a screen that never ends
    // fails here instead of looping forever.
    ASSERT_TRUE(stepUntil([&] { return p.cargaTerminada; }, 2000));
    EXPECT_NEAR(engine::Time::realtimeSinceStartup() - t0, 15, 0.02);
    EXPECT_EQ(p.textoConsejo->text, "");
}

TEST_F(LoadingScreenTest, OneTipRepeatsAndTwoTipsAlternate) {
    for (const std::vector<std::string>& consejos :
         {std::vector<std::string>{"solo"}, std::vector<std::string>{"a", "b"}}) {
        SCOPED_TRACE(consejos.size());
        Scr_LoadingScreen& p = pantalla(consejos);
        // Tips fall at 0, 1, 2, 3 and 4 s and the end at 4.5 s cuts off the one due at 5, which
        // makes five. Both values are set after the screen is up, so it must read them while
        // running.
        p.intervaloConsejos = 1;
        p.tiempoDeCarga = 4.5f;
        const auto vistos = consejosHasta(p, 6);
        ASSERT_EQ(vistos.size(), 5u);
        for (std::size_t i = 1; i < vistos.size(); ++i) {
            if (consejos.size() == 1)
                EXPECT_EQ(vistos[i].second, "solo");
            else
                EXPECT_NE(vistos[i].second, vistos[i - 1].second);
        }
        // Removes the finished screen so that the next round starts with its own alone.
        engine::destroy(p.gameObject());
        stepFrames(1);
    }
}

TEST_F(LoadingScreenTest, ThePlayerIsHeldUntilTheEndAndACursorLockMeanwhileIsUndone) {
    Scr_LoadingScreen& p = pantalla();
    stepFrames(1);
    engine::GameObject& j = jugador();
    // Another locker's hold outlives the screen.
    j.getComponent<Scr_PlayerMovement>()->bloqueoMovimiento.bloquear(MotivoDeBloqueo::KO);
    // The hold is taken inside this call; the check below runs before another frame does.
    p.SetPlayer(&j);
    EXPECT_TRUE(bloqueado(j));
    // Plays the part of other code that locks the cursor during loading; the screen has to free it
    // again within a frame.
    engine::Cursor::setLockState(engine::CursorLockMode::Locked);
    stepFrames(1);
    EXPECT_EQ(engine::Cursor::lockState(), engine::CursorLockMode::None);
    EXPECT_TRUE(engine::Cursor::visible());
    stepSeconds(15);
    EXPECT_TRUE(p.cargaTerminada);
    // The screen has let go of its own lock by now, but KO still holds the movement. Releasing KO
    // then frees the player fully, which shows that the screen left nothing behind.
    EXPECT_FALSE(j.getComponent<Scr_PlayerMovement>()->canMove());
    j.getComponent<Scr_PlayerMovement>()->bloqueoMovimiento.liberar(MotivoDeBloqueo::KO);
    EXPECT_TRUE(libre(j));

    // A player handed over after the end is not held.
    engine::GameObject& tarde = jugador();
    p.SetPlayer(&tarde);
    EXPECT_TRUE(libre(tarde));
    // Handing over no player has to be accepted as well.
    p.SetPlayer(nullptr);
}

TEST_F(LoadingScreenTest, APlayerWithoutAbilitiesIsReportedAndStillHeldForMovementAndShooting) {
    Scr_LoadingScreen& p = pantalla();
    engine::GameObject& j = jugador(false);
    p.SetPlayer(&j);
    EXPECT_TRUE(bloqueado(j));
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning,
                               "Scr_LoadingScreen: el objeto spawneado no tiene Scr_Abilities."));
    // Only the missing component is reported, and its absence must not keep the other two from
    // being locked.
    EXPECT_FALSE(log().contains("no tiene Scr_PlayerMovement"));
    EXPECT_FALSE(log().contains("no tiene Scr_WeaponController"));
}

TEST_F(LoadingScreenTest, ARestartSkipsExactlyTheNextScreen) {
    // Locked beforehand so that a skipped screen which touched the cursor would be noticed; the
    // next, real screen does free it.
    engine::Cursor::setLockState(engine::CursorLockMode::Locked);
    // Has to be set before the screen is created, because creation uses it up: the flag already
    // reads false below with no frame stepped.
    Scr_LoadingScreen::saltarPantallaDeCarga = true;
    Scr_LoadingScreen& saltada = pantalla();
    EXPECT_FALSE(saltada.gameObject().activeSelf());
    EXPECT_FALSE(Scr_LoadingScreen::saltarPantallaDeCarga);
    EXPECT_FALSE(Scr_LoadingScreen::pantallaDeCargaActiva);
    stepFrames(2);
    EXPECT_EQ(engine::Cursor::lockState(), engine::CursorLockMode::Locked) << "the cursor is left alone";
    EXPECT_EQ(IPantallaDeCarga::Activa(), nullptr) << "a spawner finds no screen to bind";

    Scr_LoadingScreen& siguiente = pantalla();
    EXPECT_EQ(IPantallaDeCarga::Activa(), &siguiente);
    EXPECT_TRUE(Scr_LoadingScreen::pantallaDeCargaActiva);
    stepFrames(1);
    EXPECT_EQ(engine::Cursor::lockState(), engine::CursorLockMode::None);
}

TEST_F(LoadingScreenTest, AScreenRemovedWhileLoadingLeavesPauseAvailableAndThePlayerFree) {
    // Each way of removal is a lambda without captures, so it converts to a plain function
    // pointer.
    struct Caso {
        const char* como;
        void (*quitar)(Scr_LoadingScreen&);
    };
    const Caso casos[] = {
        {"destroyed", [](Scr_LoadingScreen& p) { engine::destroy(p.gameObject()); }},
        {"object deactivated", [](Scr_LoadingScreen& p) { p.gameObject().setActive(false); }},
        {"component disabled", [](Scr_LoadingScreen& p) { p.setEnabled(false); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.como);
        Scr_LoadingScreen& p = pantalla();
        stepFrames(1);
        engine::GameObject& j = jugador();
        p.SetPlayer(&j);
        // Makes sure every round starts with the flag raised, including those after an earlier
        // screen was removed; otherwise the false expected below would prove nothing.
        ASSERT_TRUE(Scr_LoadingScreen::pantallaDeCargaActiva);
        c.quitar(p);
        // The frame lets a requested destruction finish before the flag and the locks are read.
        stepFrames(1);
        EXPECT_FALSE(Scr_LoadingScreen::pantallaDeCargaActiva);
        // The 15 s have not passed, so the locks can only have been released by the removal
        // itself.
        EXPECT_TRUE(libre(j));
    }
}

}  // namespace
