/*
 * Uses a fighter's ability slots by number and checks what appears in the scene, where it stands,
 * how long it lasts and whether the slot then cools down. Summoned objects are found by the name
 * of the template they were copied from, while sown plants are read from the fighter's two plant
 * lists. The sowing tests prepare two plant definitions first and hand them to the fighter through
 * configure(), so those must exist before a player is spawned. Lifetimes and cooldowns are checked
 * by stepping time to just before and just after their limits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "abilities_fixture.h"
#include "content/templates/ability_templates.h"
#include "data/IPlantaSembrable.h"
#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"

namespace {

using namespace combat_test;
using A = Abilities;

// The planted defender's stand-in: it takes its definition and can die.
class PlantaDoble : public engine::Component, public IPlantaSembrable {
public:
    HUERTO_COMPONENT(PlantaDoble)

    std::shared_ptr<const Scrb_PlantData> data;
    // A test raises this by hand. It only announces the death and leaves the object in the scene,
    // which is how a plant can be dead and still linger.
    engine::Event<> OnPlantDeath;

    // Keeps the definition it was given, so a test can tell which of the two configurations sowed
    // the plant.
    void AsignarDataSembrada(std::shared_ptr<const Scrb_PlantData> d) override { data = std::move(d); }
    engine::Event<>& EventoDeMuerte() override { return OnPlantDeath; }
};

// Every live copy of a template, by the name it was copied from; each of them has a collider.
std::vector<engine::GameObject*> instancias(std::string_view nombre) {
    std::vector<engine::GameObject*> out;
    // Adds one entry per collider, so the result counts objects only while each copy carries a
    // single collider. One with two would be listed twice.
    for (engine::Collider* c : engine::findAll<engine::Collider>())
        if (c->gameObject().name.starts_with(nombre)) out.push_back(&c->gameObject());
    return out;
}

class SummonsTest : public AbilitiesTest {
protected:
    void SetUp() override { content::registerAbilityTemplates(eng()); }
};

TEST_F(SummonsTest, FourDancersAtWholeOffsetsAroundTheFighterStartNoCooldown) {
    Luchador l = spawnPlayer({A::Que_empiece_la_fiesta, A::Problema_zombiental});
    // Away from the origin, so the offsets below prove that the dancers are placed around the
    // fighter and not around the world's centre.
    l.p.root->transform().setPosition({10, 1, 5});
    l.slots->ActivarHabilidad(0);
    l.slots->ActivarHabilidad(1);  // no effect at all
    const auto bailarines = instancias("NPC_Zombie Boogalo");
    ASSERT_EQ(bailarines.size(), 4u);
    for (engine::GameObject* b : bailarines) {
        const glm::vec3 d = b->transform().position() - glm::vec3(10, 1, 5);
        EXPECT_EQ(d.y, 0.0f);
        for (float v : {d.x, d.z}) {
            // An exact comparison works here because small whole numbers, and their sums with 10
            // and 5, have exact float values.
            EXPECT_EQ(v, std::round(v));
            EXPECT_LE(std::abs(v), 4.0f);
        }
        EXPECT_EQ(b->transform().rotation(), glm::quat(1, 0, 0, 0));
    }
    EXPECT_FALSE(cooling(0));
    EXPECT_FALSE(cooling(1));
}

TEST_F(SummonsTest, DiscoBallIsThrownForwardAndGoesAfterFiveSeconds) {
    Luchador l = spawnPlayer({A::Bola_de_disco_aturdidora});
    l.slots->ActivarHabilidad(0);
    const auto bolas = instancias("Disco Aturdidor");
    ASSERT_EQ(bolas.size(), 1u);
    // Watches the ball without keeping it alive; it turns empty when the ball is destroyed, which
    // the last check relies on.
    const engine::Ref<engine::GameObject> bola(bolas[0]);
    // The ball starts close to its thrower, so the pair has to be excluded from collision or the
    // throw could be stopped by the fighter's own body.
    EXPECT_TRUE(engine::Physics::getIgnoreCollision(*bola->getComponent<engine::Collider>(),
                                                    *l.p.root->getComponent<engine::Collider>()));
    stepFrames(3);
    EXPECT_GT(bola->getComponent<engine::RigidBody>()->velocity.z, 1.0f);
    stepSeconds(5.1);
    EXPECT_FALSE(bola);
}

TEST_F(SummonsTest, ADiscoBallWithoutARigidBodyIsStillCreated) {
    Luchador l = spawnPlayer({A::Bola_de_disco_aturdidora});
    engine::GameObject& sinCuerpo = engine::GameObject::createTemplate("Disco Aturdidor");
    // Has a collider but no rigid body, so there is nothing to give a speed to. The collider is
    // still needed, because instancias() finds copies through it.
    sinCuerpo.addComponent<engine::SphereCollider>();
    engine::Resources::add(Scr_Abilities::RutaBolaDeDisco, sinCuerpo);
    l.slots->ActivarHabilidad(0);
    EXPECT_EQ(instancias("Disco Aturdidor").size(), 1u);
}

TEST_F(SummonsTest, FieldAppearsAtTheFeetAndGoesAfterFiveSeconds) {
    Luchador l = spawnPlayer({A::Campo_Magnetizado});
    l.slots->ActivarHabilidad(0);
    const auto campos = instancias("Maceta Magnetizado");
    ASSERT_EQ(campos.size(), 1u);
    const engine::Ref<engine::GameObject> campo(campos[0]);
    // Compared with the ground check and not with the root, whose position is the fighter's own
    // and not that of the feet.
    EXPECT_NEAR(glm::distance(campo->transform().position(), l.p.movement->groundCheck->position()), 0,
                1e-4f);
    stepSeconds(5.1);
    EXPECT_FALSE(campo);
}

TEST_F(SummonsTest, StrikeLandsWhereTheAimRayHitsAndNowhereOnOpenSky) {
    Luchador l = spawnPlayer({A::Impactrueno_Celestial});
    l.slots->ActivarHabilidad(0);  // nothing ahead within 40 m
    EXPECT_TRUE(instancias("Impactrueno Celestial").empty());

    engine::GameObject& muro = engine::GameObject::create("Muro");
    muro.transform().setPosition({0, 1, 20});
    // One unit thick around z = 20, so the near face that the aim ray meets is at 19.5.
    muro.addComponent<engine::BoxCollider>().setSize({10, 10, 1});
    stepFrames(1);
    l.slots->ActivarHabilidad(0);
    const auto golpes = instancias("Impactrueno Celestial");
    ASSERT_EQ(golpes.size(), 1u);
    EXPECT_NEAR(golpes[0]->transform().position().z, 19.5f, 1e-3f);
    EXPECT_FALSE(cooling(0));

    // The wall is still in front, so only the missing muzzle can stop this strike. The count stays
    // at the one from before.
    l.weapon->objetoSpawn = nullptr;  // no muzzle: no strike
    l.slots->ActivarHabilidad(0);
    EXPECT_EQ(instancias("Impactrueno Celestial").size(), 1u);
}

class SowingTest : public AbilitiesTest {
protected:
    void SetUp() override {
        engine::GameObject& t = engine::GameObject::createTemplate("Planta");
        t.addComponent<PlantaDoble>();
        planta1 = std::make_shared<Scrb_PlantData>();
        // Both definitions share one template, so their plants look alike and only the stored
        // definition tells them apart.
        planta1->plantPrefab = &t;
        planta2 = std::make_shared<Scrb_PlantData>();
        planta2->plantPrefab = &t;
    }
    // Gives each sowing slot its own definition, while both share one spawn point. It reads what
    // SetUp made, so SetUp has to run first.
    void configure(Scr_Abilities& a) override {
        a.plantaASembrar = planta1;
        a.plantaASembrar2 = planta2;
        engine::GameObject& punto = engine::GameObject::create("Semillero");
        punto.transform().setPosition({0, 0, 2});
        a.plantSpawnPoint = &punto.transform();
    }
    std::shared_ptr<Scrb_PlantData> planta1, planta2;
};

TEST_F(SowingTest, ACapOfOneReplacesThePlantAndCoolsForTen) {
    Luchador l = spawnPlayer({A::Sembrar_Planta});
    l.slots->ActivarHabilidad(0);
    ASSERT_EQ(l.slots->plantasSembradas0.size(), 1u);
    const engine::Ref<engine::GameObject> primera = l.slots->plantasSembradas0[0].planta;
    EXPECT_EQ(primera->getComponent<PlantaDoble>()->data, planta1);
    EXPECT_TRUE(cooling(0));
    stepSeconds(10.1);
    EXPECT_FALSE(cooling(0));
    l.slots->ActivarHabilidad(0);
    stepFrames(1);
    // Plants last 15 s by default, and this one was only about 10 s old. It went because the cap
    // of one made room for the new plant, not because of its age.
    EXPECT_FALSE(primera);
    ASSERT_EQ(l.slots->plantasSembradas0.size(), 1u);
    EXPECT_TRUE(l.slots->plantasSembradas0[0].planta);
}

TEST_F(SowingTest, ACompleteSetCoolsLongerAndTheOldestMakesRoom) {
    Luchador l = spawnPlayer({A::Sembrar_Planta});
    l.slots->maxPlantasSimultaneas = 3;
    // Zero means no time limit. With the default of 15 s the early plants would expire during
    // these cooldowns and the set would never fill up.
    l.slots->duracionPlantaSembrada = 0;  // kept
    struct Paso {
        float cooldown;
    };
    // The third sowing completes the set of three and so cools for 20 s. The fourth replaces the
    // oldest plant, which leaves the set complete, and costs 20 s again.
    const Paso pasos[] = {{10}, {10}, {20}, {20}};
    engine::Ref<engine::GameObject> primera;
    for (const Paso& p : pasos) {
        l.slots->ActivarHabilidad(0);
        // Also runs right after the fourth sowing. It relies on the removed plant still counting
        // as live until time is stepped; otherwise it would pick up the next plant and the last
        // check would fail.
        if (!primera) primera = l.slots->plantasSembradas0[0].planta;
        // Stops 0.2 s short of the expected end, then goes 0.1 s past it, so a cooldown of the
        // wrong length fails on one side or the other.
        stepSeconds(p.cooldown - 0.2);
        EXPECT_TRUE(cooling(0)) << p.cooldown;
        stepSeconds(0.3);
        EXPECT_FALSE(cooling(0)) << p.cooldown;
    }
    EXPECT_EQ(l.slots->plantasSembradas0.size(), 3u);
    EXPECT_FALSE(primera);
}

TEST_F(SowingTest, DeadOrRemovedPlantsLeaveTheListBeforeTheCap) {
    Luchador l = spawnPlayer({A::Sembrar_Planta});
    l.slots->maxPlantasSimultaneas = 2;
    l.slots->duracionPlantaSembrada = 0;
    l.slots->ActivarHabilidad(0);
    stepSeconds(10.1);
    l.slots->ActivarHabilidad(0);
    const engine::Ref<engine::GameObject> a = l.slots->plantasSembradas0[0].planta;
    const engine::Ref<engine::GameObject> b = l.slots->plantasSembradas0[1].planta;
    a->getComponent<PlantaDoble>()->OnPlantDeath.raise();  // it dies and lingers
    EXPECT_EQ(l.slots->plantasSembradas0.size(), 1u);
    EXPECT_TRUE(a);
    // The second sowing completed a set of two, so its cooldown is the long one of 20 s.
    stepSeconds(20.1);
    // The death left one plant in the list, below the cap of two, so this sowing removes nothing:
    // the living plant stays and the new one makes two.
    l.slots->ActivarHabilidad(0);
    EXPECT_TRUE(b);  // no other plant pays for the dead one
    EXPECT_EQ(l.slots->plantasSembradas0.size(), 2u);
}

TEST_F(SowingTest, APlantGoesAfterItsTimeEvenWhenItsSowerIsGone) {
    Luchador l = spawnPlayer({A::Sembrar_Planta});
    l.slots->ActivarHabilidad(0);
    const engine::Ref<engine::GameObject> planta = l.slots->plantasSembradas0[0].planta;
    stepSeconds(5);
    // The lists go with the fighter, so the plant is watched through its own reference. It still
    // lasts the full 15 s: alive at 14.9, gone at 15.1, which means its timer cannot live on the
    // sower.
    engine::destroy(*l.p.root);
    stepSeconds(9.9);
    EXPECT_TRUE(planta);
    stepSeconds(0.2);
    EXPECT_FALSE(planta);
}

TEST_F(SowingTest, TheSecondSowingSlotKeepsItsOwnListAndSettings) {
    Luchador l = spawnPlayer({A::Sembrar_Planta, A::Sembrar_Planta, A::Sembrar_Planta});
    l.slots->cooldownSembrarPlanta2 = 4;
    l.slots->ActivarHabilidad(0);
    l.slots->ActivarHabilidad(1);
    // It shares the first list, whose cap is one, so its plant takes the place of the one from
    // slot 0 and the list still holds one. The cooldown stays its own, since slots 0 and 2 cool
    // side by side.
    l.slots->ActivarHabilidad(2);  // the third uses the first configuration
    EXPECT_EQ(l.slots->plantasSembradas0.size(), 1u);
    ASSERT_EQ(l.slots->plantasSembradas1.size(), 1u);
    EXPECT_EQ(l.slots->plantasSembradas1[0].planta->getComponent<PlantaDoble>()->data, planta2);
    stepSeconds(4.1);
    EXPECT_FALSE(cooling(1));
    EXPECT_TRUE(cooling(0));
    EXPECT_TRUE(cooling(2));
}

TEST_F(SowingTest, WithoutPlantOrSpawnPointNothingIsSownAndNothingCools) {
    Luchador l = spawnPlayer({A::Sembrar_Planta, A::Sembrar_Planta});
    l.slots->plantaASembrar = nullptr;
    l.slots->ActivarHabilidad(0);
    // The second slot still has its plant definition, so here the missing spawn point alone stops
    // it. Neither failed try costs a cooldown.
    l.slots->plantSpawnPoint = nullptr;
    l.slots->ActivarHabilidad(1);
    EXPECT_TRUE(l.slots->plantasSembradas0.empty());
    EXPECT_TRUE(l.slots->plantasSembradas1.empty());
    EXPECT_FALSE(cooling(0));
    EXPECT_FALSE(cooling(1));
}

}  // namespace
