// How a basic NPC approaches: attack slots and their approach points, separation, the straight walk of
// chargers and zone-bound NPCs, and what freezing or spawning holds back.
#include <gtest/gtest.h>

#include <cmath>

#include "npc_fixture.h"

namespace {

using npc_test::NpcFixture;

// Tests built on standing NPCs compute their expected values from the spawn positions, so they use
// `quieto`; those that need walking or an attack call `npc` directly and keep its speed.
class MovementTest : public NpcFixture {
protected:
    // The spawn hold is 1 s; the first think tick after it comes at most 0.3 s later.
    static constexpr double kTrasSalir = 1.35;

    // A speed of 0 stops the walking but not the thinking: the NPC still picks a target, claims a
    // slot and computes its approach point.
    Scr_BasicNPC& quieto(const glm::vec3& pos, NPC_Class clase = NPC_Class::Zombie,
                         std::shared_ptr<const Scrb_NpcStats> def = definicion()) {
        Scr_BasicNPC& n = npc(pos, clase, std::move(def));
        n.moveSpeed = 0;
        return n;
    }
    // Yaw runs from +Z toward +X: 0 gives (0, 0, 1), 90 gives (1, 0, 0), so an NPC due south of
    // its target stands at yaw 180.
    static glm::vec3 alYaw(float grados) {
        const float r = glm::radians(grados);
        return {std::sin(r), 0, std::cos(r)};
    }
};

// Slots are handed out in creation order, lowest free index first, hence the check that zombie i
// holds slot i. The ninth keeps -1, and its approach point falls back to the target's own
// position.
TEST_F(MovementTest, NineNpcsOnEightSlotsLeaveTheNinthOnTheTargetItself) {
    Scr_PlayerStats& p = jugador({0, 0, 0});
    std::vector<Scr_BasicNPC*> zombis;
    for (int i = 0; i < 9; ++i) {
        const float a = glm::radians(40.0f * static_cast<float>(i));
        zombis.push_back(&quieto({10 * std::sin(a), 0, 10 * std::cos(a)}));
    }
    stepSeconds(kTrasSalir);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(zombis[i]->slotIndex, i);
    EXPECT_EQ(zombis[8]->slotIndex, -1);
    EXPECT_EQ(zombis[8]->GetSlotApproachPosition(), p.transform().position());
    // It does not try again while the target stays the same.
    engine::destroy(zombis[0]->gameObject());
    // Spans further think ticks, so a late claim by the ninth NPC would show here.
    stepSeconds(0.6);
    EXPECT_EQ(zombis[8]->slotIndex, -1);
}

// The expected yaws fit slots 45 degrees apart and a pull of 35% from the NPC's own bearing toward
// its slot. Due east is yaw 90 and slot 0 is yaw 0: 90 - 0.35 * 90 = 58.5. Due south with slot 2
// (yaw 90): 180 - 31.5 = 148.5. A flanker starts from the opposite bearing, 0, and gets 0 + 31.5.
TEST_F(MovementTest, ApproachPointsPullTheNpcsSideTowardItsSlot) {
    struct Caso {
        glm::vec3 desde;  // where the NPC stands, from a target at the origin
        NPC_Role rol;
        int slotsTomados;  // slots taken before it joins
        float yaw;
        float factor;
    };
    const Caso casos[] = {
        {{10, 0, 0}, NPC_Role::Frontal, 0, 58.5f, 1},    // from due east, slot 0
        {{0, 0, -10}, NPC_Role::Frontal, 2, 148.5f, 1},  // from due south, slot 2
        {{0, 0, -10}, NPC_Role::Flanker, 2, 31.5f, 1},   // the far side
        {{0, 0, -10}, NPC_Role::Support, 2, 148.5f, 1.6f},
    };
    for (const Caso& c : casos) {
        RegistrosNpc::AttackSlots.clear();
        Scr_PlayerStats& p = jugador({0, 0, 0});
        std::vector<bool> slots(8, false);
        for (int i = 0; i < c.slotsTomados; ++i) slots[static_cast<std::size_t>(i)] = true;
        // Planted before the NPC first thinks, so it finds the leading slots taken and claims the
        // next one, whose index equals `slotsTomados`.
        RegistrosNpc::AttackSlots[p.gameObject().id()] = slots;
        Scr_BasicNPC& z = quieto(c.desde);
        z.role = c.rol;
        stepSeconds(kTrasSalir);
        ASSERT_EQ(z.slotIndex, c.slotsTomados);
        // The ring lies 2 m from the target and the factor stretches it: Support stands at 3.2 m,
        // which at yaw 148.5 is about (1.67, 0, -2.73). The target is at the origin, so no offset
        // is added.
        const glm::vec3 esperado = alYaw(c.yaw) * (2.0f * c.factor);
        const glm::vec3 punto = z.GetSlotApproachPosition();
        EXPECT_NEAR(punto.x, esperado.x, 1e-4f) << c.yaw;
        EXPECT_NEAR(punto.z, esperado.z, 1e-4f) << c.yaw;
        engine::destroy(z.gameObject());
        engine::destroy(p.gameObject());
        stepFrames(1);
    }
}

TEST_F(MovementTest, NegativeSlotCountsGiveNoSlotAndReleaseFreesTheSlot) {
    Scr_PlayerStats& p = jugador({0, 0, 0});
    Scr_BasicNPC& sinSlots = quieto({5, 0, 0});
    sinSlots.maxAttackersPerTarget = -3;
    stepSeconds(kTrasSalir);
    EXPECT_EQ(sinSlots.slotIndex, -1);
    EXPECT_EQ(sinSlots.GetSlotApproachPosition(), p.transform().position());

    // The same player is reused, so any array stored under its id goes first; the second NPC then
    // starts from a fresh one and must get index 0.
    RegistrosNpc::AttackSlots.clear();
    Scr_BasicNPC& otro = quieto({-5, 0, 0});
    stepSeconds(kTrasSalir);
    ASSERT_EQ(otro.slotIndex, 0);
    // Disabled without dying: the slot is given back.
    otro.setEnabled(false);
    // Releasing clears the flag but keeps the array. Indexing with [0] depends on that, since a
    // missing entry would be created empty here.
    EXPECT_FALSE(RegistrosNpc::AttackSlots[p.gameObject().id()][0]);
}

TEST_F(MovementTest, SlotArraysGoWithTheirTarget) {
    Scr_PlayerStats& p = jugador({0, 0, 0});
    Scr_BasicNPC& z = quieto({5, 0, 0});
    stepSeconds(kTrasSalir);
    // Copied now because `p` can't be read after the destroy.
    const engine::ObjectId id = p.gameObject().id();
    ASSERT_EQ(RegistrosNpc::AttackSlots.count(id), 1u);
    engine::destroy(p.gameObject());
    stepFrames(1);
    unTick();
    EXPECT_EQ(RegistrosNpc::AttackSlots.count(id), 0u);
    EXPECT_EQ(z.slotIndex, -1);
}

TEST_F(MovementTest, SeparationPushesOnlyLivingAlliesWithinItsRadius) {
    struct Caso {
        const char* nombre;
        glm::vec3 vecino;
        NPC_Class clase;
        glm::vec3 empuje;
    };
    // At 1 m the weight is 1 - 1 / 3.5 = 0.714, and the strength of 3.5 turns it into a push of
    // 2.5 away from the ally. The radius is exclusive, so an ally at exactly 3.5 m adds nothing,
    // and one on the same spot gives no direction to push in.
    const Caso casos[] = {
        {"one ally 1 m east", {1, 0, 0}, NPC_Class::Zombie, {-(1 - 1 / 3.5f) * 3.5f, 0, 0}},
        {"the same spot", {0, 0, 0}, NPC_Class::Zombie, {0, 0, 0}},
        {"an enemy", {1, 0, 0}, NPC_Class::Plant, {0, 0, 0}},
        {"out of reach", {3.5f, 0, 0}, NPC_Class::Zombie, {0, 0, 0}},
        {"height does not count", {1, 5, 0}, NPC_Class::Zombie, {-(1 - 1 / 3.5f) * 3.5f, 0, 0}},
    };
    for (const Caso& c : casos) {
        Scr_BasicNPC& a = quieto({0, 0, 0});
        Scr_BasicNPC& b = quieto(c.vecino, c.clase);
        const glm::vec3 e = a.GetSeparationOffset();
        EXPECT_NEAR(e.x, c.empuje.x, 1e-5f) << c.nombre;
        EXPECT_NEAR(e.z, c.empuje.z, 1e-5f) << c.nombre;
        engine::destroy(a.gameObject());
        engine::destroy(b.gameObject());
        stepFrames(1);
    }
    // Many close allies: the push is capped.
    Scr_BasicNPC& a = quieto({0, 0, 0});
    for (int i = 0; i < 4; ++i) quieto({0.1f, 0, 0});
    // The push averages over the neighbours, so four allies at 0.1 m weigh 0.971, the same as one.
    // It is the strength of 100 that lifts the result to about 97 and makes the cap apply.
    a.separationStrength = 100;
    EXPECT_NEAR(glm::length(a.GetSeparationOffset()), a.maxSeparationOffset, 1e-4f);
}

TEST_F(MovementTest, ChargersAndZoneBoundNpcsWalkStraightAndStopAtTheirOwnDistance) {
    auto cargador = definicion(NPC_Weapon::charge);
    cargador->chargeRange = 6;
    Scr_PlayerStats& p = jugador({0, 0, 20});
    // Starts 13.5 m from the player, inside its detection distance but well outside the charge
    // range of 6, so it is still approaching when the destination is read.
    Scr_BasicNPC& c = npc({0, 0, 6.5f}, NPC_Class::Zombie, cargador);
    c.distanceToDetect = 30;
    stepSeconds(kTrasSalir);
    EXPECT_NEAR(c.agent->destination().x, p.transform().position().x, 0.05f);
    EXPECT_NEAR(c.agent->destination().z, p.transform().position().z, 0.05f);
    EXPECT_FLOAT_EQ(c.StopDistance(), 6);

    engine::GameObject& zona = engine::GameObject::create("Zona");
    zona.transform().setPosition({-45, 0, 0});
    // The setter is static and so not tied to one NPC; it is called only after the charger's
    // checks. The plant spawns 10 m from the zone and over 35 m from the zombie, leaving the zone
    // as its target.
    Scr_BasicNPC::SetZonaAtraccion(&zona.transform());
    Scr_BasicNPC& z = npc({-35, 0, 0}, NPC_Class::Plant);
    stepSeconds(kTrasSalir);
    ASSERT_TRUE(z.isTargetZona);
    EXPECT_FLOAT_EQ(z.StopDistance(), z.distanceToZonaAtraccion);
    EXPECT_NEAR(z.agent->destination().x, -45, 0.05f);
}

TEST_F(MovementTest, FrozenOrSpawningNpcsChooseTargetsButNeitherMoveNorAttack) {
    Scr_PlayerStats& p = jugador({0, 0, 1.5f});
    Scr_BasicNPC& z = npc({0, 0, 0});
    stepSeconds(0.5);  // still rising
    EXPECT_TRUE(z.isSpawning);
    EXPECT_EQ(z.currentTarget.get(), &p.transform());
    EXPECT_FALSE(z.isAttacking);
    EXPECT_EQ(p.healthPlayer, 100);

    // The freeze begins at 0.5 s and ends at 2.5 s. The checks at 2.0 s therefore fall after the
    // spawn hold but inside the freeze, and the last step to 3.0 s leaves half a second for a hit
    // to land.
    z.Freeze(2);
    stepSeconds(1.5);
    EXPECT_FALSE(z.isSpawning);
    EXPECT_FALSE(z.isAttacking);
    EXPECT_EQ(p.healthPlayer, 100);
    stepSeconds(1.0);
    EXPECT_LT(p.healthPlayer, 100);
}

TEST_F(MovementTest, APatrollingNpcPicksANewPointOnArrivalOrAfterItsWait) {
    Scr_BasicNPC& z = npc({0, 0, 0});
    z.waitTime = 1;
    stepSeconds(kTrasSalir);
    ASSERT_FALSE(z.currentTarget);
    const glm::vec3 primero = z.agent->destination();
    z.agent->speed = 0;  // never arrives: only the wait can move it on
    stepSeconds(1.2);
    EXPECT_NE(z.agent->destination(), primero);
}

}  // namespace
