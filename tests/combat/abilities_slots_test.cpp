/*
 * Checks the rules for starting a slot, whoever asks: the number keys, a direct ActivarHabilidad
 * call or the NPC entry points. Keys pass through the ability lock, direct calls do not, and both
 * respect cooldowns. A player's cooldowns are kept by the HUD, whereas an NPC's count down in
 * cooldownNPC, one entry for each slot. The dash and hyper serve as probes because their running
 * flags show at once whether a slot started.
 */
#include <gtest/gtest.h>

#include "abilities_fixture.h"
#include "combat/BloqueoDeControl.h"
#include "combat/Scr_PlayerMovement.h"

namespace {

using namespace combat_test;
using engine::KeyCode;
using A = Abilities;

class SlotsTest : public AbilitiesTest {};

// Reasons behave as a set, not a counter: Dash is locked twice and released once, which leaves
// only PanelDeMaceta holding the lock.
TEST(BloqueoDeControlTest, FreeOnlyOnceEveryReasonIsReleased) {
    BloqueoDeControl b;
    EXPECT_TRUE(b.libre());
    b.bloquear(MotivoDeBloqueo::Dash);
    b.bloquear(MotivoDeBloqueo::PanelDeMaceta);
    b.bloquear(MotivoDeBloqueo::Dash);  // a reason held twice is one lock
    b.liberar(MotivoDeBloqueo::Dash);
    EXPECT_FALSE(b.libre());
    EXPECT_TRUE(b.bloqueadoPor(MotivoDeBloqueo::PanelDeMaceta));
    b.liberar(MotivoDeBloqueo::KO);  // releasing what was never held changes nothing
    EXPECT_FALSE(b.libre());
    // Setting a reason to false works as a release.
    b.fijar(MotivoDeBloqueo::PanelDeMaceta, false);
    EXPECT_TRUE(b.libre());
}

TEST_F(SlotsTest, KeysActivateTheirSlotsInOrderPastOneThatCools) {
    Luchador l = spawnPlayer({A::Modo_Hiper, A::Dash, A::Electrochoque});
    // Puts the first slot on cooldown without running it, so the key press for it must be refused
    // while the second still works in the same frame.
    l.slots->IniciarCooldown(0, 5);
    engine::Input::device().pressKey(KeyCode::Alpha1);
    engine::Input::device().pressKey(KeyCode::Alpha2);
    engine::Input::device().pressKey(KeyCode::Alpha3);  // does nothing, at any time
    stepFrames(1);
    EXPECT_FALSE(l.slots->modoHiperActivo);
    EXPECT_TRUE(l.slots->dashEnCurso);
    EXPECT_FALSE(cooling(2));
}

TEST_F(SlotsTest, LockedKeysAreNotReadButCallsStillActivate) {
    Luchador l = spawnPlayer({A::Modo_Hiper});
    l.slots->bloqueoHabilidades.bloquear(MotivoDeBloqueo::PantallaDeCarga);
    press(KeyCode::Alpha1);
    EXPECT_FALSE(l.slots->modoHiperActivo);
    // The lock is still held here; it stops key reading only.
    l.slots->ActivarHabilidad(0);
    EXPECT_TRUE(l.slots->modoHiperActivo);
}

TEST_F(SlotsTest, RefusesIndicesOutsideTheSlotsAndBombOrHyperWhileThePeaGatlingIsOut) {
    Luchador l = spawnPlayer({A::Modo_Hiper, A::Bomba_de_Frijol, A::Dash});
    // One below the range, one just past the last of three slots, and one far out.
    for (int i : {-1, 3, 100}) l.slots->ActivarHabilidad(i);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(cooling(i));
    // As the swap leaves it while the rapid-fire weapon is in hand.
    l.slots->guisantralladoraActiva = true;
    l.slots->ActivarHabilidad(0);
    EXPECT_FALSE(l.slots->modoHiperActivo);
    // The flag does not hold back the dash, so the refusal depends on the ability and not on the
    // whole component.
    l.slots->ActivarHabilidad(2);
    EXPECT_TRUE(l.slots->dashEnCurso);
}

TEST_F(SlotsTest, PlayerCooldownsLiveInTheHudAndAPlayerWithoutOneHasNone) {
    Luchador l = spawnPlayer({A::Dash, A::Dash});
    l.slots->ActivarHabilidad(1);
    stepSeconds(0.3);
    EXPECT_FALSE(cooling(0));
    EXPECT_TRUE(cooling(1));
    // The array is sized for a player too, but the dash's cooldown leaves it at zero because the
    // HUD holds it.
    EXPECT_TRUE(l.slots->cooldownNPC.size() == 2 && l.slots->cooldownNPC[1] == 0);
    stepSeconds(8);
    EXPECT_FALSE(cooling(1));
}

TEST_F(SlotsTest, PlayerSlotsIgnoreTheNpcEntryPoints) {
    Luchador l = spawnPlayer({A::Dash});
    // Neither NPC call may start a player's slot, even though this one is ready.
    l.slots->UsarHabilidadIA(0);
    EXPECT_FALSE(l.slots->dashEnCurso);
    EXPECT_FALSE(l.slots->TryUsarHabilidadEspecifica(A::Dash));
    EXPECT_FALSE(l.slots->dashEnCurso);
}

TEST_F(SlotsTest, NpcSlotsKeepTheirOwnCooldownsSizedToTheSlots) {
    CerebroDoble* brain = nullptr;
    Scr_Abilities& a = spawnNpc({A::Dash, A::Electrochoque, A::Electrochoque, A::Modo_Hiper}, &brain);
    ASSERT_TRUE(a.esNPC);
    ASSERT_EQ(a.cooldownNPC.size(), 4u);
    // The list limits the search to slot 1, but the dash sits in slot 0, so the first attempt
    // finds nothing to use.
    const std::vector<int> soloUno{1};
    EXPECT_FALSE(a.TryUsarHabilidadEspecifica(A::Dash, &soloUno));
    EXPECT_FALSE(a.dashEnCurso);
    EXPECT_TRUE(a.TryUsarHabilidadEspecifica(A::Dash));
    // The dash locks the brain's control as it starts and frees it as it ends, giving true and
    // then false.
    EXPECT_EQ(brain->bloqueos, std::vector<bool>{true});
    stepSeconds(0.3);
    EXPECT_EQ(brain->bloqueos, (std::vector<bool>{true, false}));
    // The 0.1 tolerance allows for the countdown having begun within the 0.3 s step.
    EXPECT_NEAR(a.cooldownNPC[0], 8.0f, 0.1f);
    EXPECT_FALSE(a.TryUsarHabilidadEspecifica(A::Dash));  // cooling down

    // A slot past the third works for an NPC; hyper is the brain's own boost.
    a.UsarHabilidadIA(3);
    ASSERT_EQ(brain->hiper.size(), 1u);
    // The brain receives the multiplier of 2 and the 6 s duration, while the slot times the same 6
    // s itself before starting its 15 s cooldown.
    EXPECT_FLOAT_EQ(brain->hiper[0].first, 2.0f);
    EXPECT_FLOAT_EQ(brain->hiper[0].second, 6.0f);
    EXPECT_TRUE(a.modoHiperActivo);
    stepSeconds(6.1);
    EXPECT_FALSE(a.modoHiperActivo);
    EXPECT_NEAR(a.cooldownNPC[3], 15.0f, 0.2f);
    a.UsarHabilidadIA(4);  // no such slot
    stepSeconds(15);
    // A finished countdown may rest at or below zero; either counts as ready.
    EXPECT_LE(a.cooldownNPC[0], 0.0f);
    EXPECT_TRUE(a.TryUsarHabilidadEspecifica(A::Dash));
}

}  // namespace
