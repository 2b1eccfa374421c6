// The NPC brain's frame: what it keeps doing while frozen or carried by a dash, aggro before the target
// choice, whom it picks and what it never picks, and dash and hyper mode at the first sight of a target.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ai/Scr_Plant.h"
#include "brain_fixture.h"
#include "combat/Scr_BombaDeFrijol.h"
#include "engine/core/time.h"
#include "engine/math/rotation.h"

namespace {

using brain_test::BrainFixture;
using brain_test::Cuerpo;

class BrainFrameTest : public BrainFixture {
protected:
    // A brain 8 from an enemy player, with a rifle; whether it moved and fired in the last `segundos`.
    struct Rig {
        Scr_PlayerStats* jugador = nullptr;
        Scr_NpcBrain* b = nullptr;
    };
    Rig enGuardia() {
        Rig r;
        r.jugador = &crearJugador({0, 0, 8}, NPC_Class::Plant, 100000);
        r.b = &cerebro({0, 0, 0}, NPC_Class::Zombie, Cuerpo().conArma(rifle()));
        return r;
    }
    // Steps and tells whether the body moved and a shot left meanwhile.
    std::pair<bool, bool> actua(const Scr_NpcBrain& b, double segundos) {
        const glm::vec3 antes = b.transform().position();
        const int cargador = b.weaponController->currentMagArr[0];
        stepSeconds(segundos);
        return {glm::distance(antes, b.transform().position()) > 0.01f,
                b.weaponController->currentMagArr[0] < cargador};
    }
};

TEST_F(BrainFrameTest, FrozenOrLockedItStillPicksAndAimsButNeitherMovesNorFires) {
    for (const bool congelar : {true, false}) {
        SCOPED_TRACE(congelar ? "frozen" : "locked by its slots");
        const Rig r = enGuardia();
        Scr_NpcBrain& b = *r.b;
        if (congelar)
            b.Freeze(1);
        else
            b.SetControlBloqueado(true);
        const auto [movio, disparo] = actua(b, 0.5);
        EXPECT_EQ(b.currentTarget.get(), &r.jugador->transform());
        EXPECT_EQ(b.weaponController->npcAimTarget.get(), &r.jugador->transform());
        EXPECT_FALSE(movio);
        EXPECT_FALSE(disparo);
        EXPECT_TRUE(b.agent->isStopped);
        if (!congelar) b.SetControlBloqueado(false);
        stepSeconds(0.6);
        EXPECT_TRUE(actua(b, 0.3).second) << "free again, it fires";
        engine::destroy(b.gameObject());
        engine::destroy(r.jugador->gameObject());
        for (Scr_Bullet* bala : balas()) engine::destroy(bala->gameObject());
        stepFrames(1);
    }
}

TEST_F(BrainFrameTest, AggroHoldsThePlayerAndItsEndIsSeenByTheChoiceOfTheSameFrame) {
    Scr_PlayerStats& jugador = crearJugador({0, 0, 12}, NPC_Class::Plant, 100);
    Scr_BasicNPC& vecino = crearNPC({0, 0, -5}, NPC_Class::Plant, 100);
    Scr_NpcBrain& b = cerebro({0, 0, 0}, NPC_Class::Zombie, Cuerpo().quieto());
    stepSeconds(0.1);
    ASSERT_EQ(b.currentTarget.get(), &vecino.transform());
    b.IniciarAggro();
    stepSeconds(b.aggroDuration - 0.05);
    EXPECT_EQ(b.currentTarget.get(), &jugador.transform()) << "aggro ignores nearer candidates";
    // Its end forgets the candidates; the choice that follows in the same frame still has the player,
    // and the next local scan brings the nearer NPC back.
    bool sinObjetivo = false;
    for (int i = 0; i < 60 && b.currentTarget != &vecino.transform(); ++i) {
        stepFrames(1);
        sinObjetivo = sinObjetivo || !b.currentTarget;
    }
    EXPECT_FALSE(b.isAggro);
    EXPECT_EQ(b.currentTarget.get(), &vecino.transform());
    EXPECT_FALSE(sinObjetivo);
}

TEST_F(BrainFrameTest, PicksTheNearestEnemyAndNeverWhatOnlyBasicNpcsChase) {
    // Scanned candidates count once the brain has a target: first a far structure from the global scan.
    brain_test::EstructuraDePrueba& lejana = estructura({0, 0, 60});
    Scr_NpcBrain& b = cerebro({0, 0, 0}, NPC_Class::Zombie, Cuerpo().quieto());
    Scr_NpcBrain& rival = cerebro({6, 0, 0}, NPC_Class::Plant, Cuerpo().quieto());
    cerebro({0, 0, 3}, NPC_Class::Zombie, Cuerpo().quieto());  // an ally, nearer
    Scr_BasicNPC& npc = crearNPC({-9, 0, 0}, NPC_Class::Plant, 100);
    // A mini base, a bean bomb and the attraction zone right at its feet.
    brain_test::EstructuraDePrueba& base = estructura({1, 0, 1});
    RegistrosNpc::UnregisterStructure(base);
    RegistrosNpc::RegisterMiniBase(base);
    engine::GameObject::create("Frijol").addComponent<Scr_BombaDeFrijol>().transform().setPosition({0, 0, 1});
    Scr_BasicNPC::SetZonaAtraccion(&engine::GameObject::create("Zona").transform());
    stepSeconds(0.95);
    EXPECT_FALSE(b.currentTarget) << "without a target the candidates are forgotten at each choice";
    stepSeconds(0.1);
    EXPECT_EQ(b.currentTarget.get(), &rival.transform());
    EXPECT_EQ(b.targetBrainNPC.get(), &rival);
    EXPECT_EQ(b.targetNPC.get(), &npc) << "a candidate, farther than the rival brain";

    // An enemy plant nearer still wins once the scan sees it; dead, it is dropped at the next frame.
    engine::GameObject& o = engine::GameObject::create("Planta");
    o.transform().setPosition({0, 0, -4});
    Scr_Plant& planta = o.addComponent<Scr_Plant>();
    auto datos = std::make_shared<Scrb_PlantData>();
    datos->plantClass = NPC_Class::Plant;
    datos->health = 10;
    planta.data = datos;
    RegistrosNpc::RegisterPot(planta);
    stepSeconds(0.6);
    EXPECT_EQ(b.currentTarget.get(), &planta.transform());
    planta.TakeDamage(10);
    stepFrames(1);
    EXPECT_EQ(b.currentTarget.get(), &rival.transform());
    EXPECT_EQ(b.targetPot.get(), nullptr);

    // With nothing in range, the far structure again at the next global scan.
    engine::destroy(rival.gameObject());
    engine::destroy(npc.gameObject());
    stepSeconds(5.5);
    EXPECT_EQ(b.currentTarget.get(), &lejana.transform());
    EXPECT_TRUE(b.targetIsGlobal);
}

class FirstSightTest : public BrainFixture {};

TEST_F(FirstSightTest, TheFirstFrameWithATargetTurnsToItAndAsksForDashAndHyperAsAllowed) {
    struct Case {
        const char* nombre;
        std::vector<int> permitidos;
        bool usarDash, usarHiper;
        bool dash, hiper;
    };
    const Case cases[] = {
        {"both", {0, 1, 2}, true, true, true, true},
        {"hyper's slot only", {1}, true, true, false, true},
        {"no dash wanted", {0, 1, 2}, false, true, false, true},
        {"no slot allowed", {}, true, true, false, false},
    };
    Scr_PlayerStats& jugador = crearJugador({8, 0, 0}, NPC_Class::Plant, 100000);
    jugador.gameObject().setActive(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nombre);
        Scr_NpcBrain& b = cerebro({0, 0, 0}, NPC_Class::Zombie,
                                  Cuerpo().conHabilidades({Abilities::Dash, Abilities::Modo_Hiper}));
        b.abilitySlotsDisponibles = c.permitidos;
        b.usarDashAlDetectarObjetivo = c.usarDash;
        b.usarHiperAlDetectarObjetivo = c.usarHiper;
        stepFrames(2);
        ASSERT_FALSE(b.currentTarget);
        b.transform().setRotation(engine::lookRotation({-1, 0, 0}));
        jugador.transform().setPosition({8, 0, 0});
        jugador.gameObject().setActive(true);
        stepFrames(1);
        ASSERT_EQ(b.currentTarget.get(), &jugador.transform());
        EXPECT_TRUE(b.teniaObjetivoAnterior);
        EXPECT_NEAR(b.transform().forward().x, 1.0f, 1e-4f) << "snapped to face the player";
        EXPECT_EQ(b.abilitiesController->dashEnCurso, c.dash);
        EXPECT_EQ(b.controlBloqueado, c.dash) << "a dash holds the control lock";
        EXPECT_EQ(b.abilitiesController->modoHiperActivo, c.hiper);
        EXPECT_FLOAT_EQ(b.agent->speed, c.hiper ? 7.0f : 3.5f);
        stepSeconds(0.5);
        EXPECT_FALSE(b.controlBloqueado) << "the dash ends and hands control back";
        engine::destroy(b.gameObject());
        jugador.gameObject().setActive(false);
        stepFrames(1);
    }
}

TEST_F(FirstSightTest, WithoutSlotsTheFirstSightNeitherSnapsNorDashesAndNoCheckUsesAnAbility) {
    Scr_PlayerStats& jugador = crearJugador({12, 0, 0}, NPC_Class::Plant, 100000);
    jugador.gameObject().setActive(false);
    Scr_NpcBrain& b = cerebro({0, 0, 0}, NPC_Class::Zombie, Cuerpo().quieto());
    b.abilityCheckInterval = 0.2f;
    b.abilityUseChance = 1;
    stepFrames(2);
    b.transform().setRotation(engine::lookRotation({-1, 0, 0}));
    jugador.gameObject().setActive(true);
    stepFrames(1);
    // Beyond its reach it chases, and neither the attack nor the strafe turns it yet.
    ASSERT_EQ(b.currentTarget.get(), &jugador.transform());
    EXPECT_LT(b.transform().forward().x, 0.0f) << "not snapped to face the player";
    stepSeconds(1);
    EXPECT_FALSE(b.controlBloqueado);
    EXPECT_FLOAT_EQ(b.abilityCheckTimer, 0.0f) << "no slots, no checks counted";
}

TEST_F(FirstSightTest, HyperModeReplacesARunningOneEndsOnTimeAndNeverStartsFrozen) {
    Scr_NpcBrain& b = cerebro({0, 0, 0});
    stepFrames(1);
    b.AplicarModoHiper(2, 1);
    EXPECT_FLOAT_EQ(b.agent->speed, 7.0f);
    b.AplicarModoHiper(3, 1);
    stepSeconds(0.9);
    EXPECT_FLOAT_EQ(b.agent->speed, 10.5f);
    stepSeconds(0.2);
    EXPECT_FLOAT_EQ(b.agent->speed, 3.5f);
    b.Freeze(1);
    b.AplicarModoHiper(2, 1);
    EXPECT_FLOAT_EQ(b.agent->speed, 3.5f);
}

}  // namespace
