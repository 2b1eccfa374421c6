/*
 * Follows the bean bomb from the throw to the blast. One group of cases throws it through a
 * player's slot and checks its muzzle, side, force and cooldown; the others place a bomb by hand
 * with bombaEn and let the fuse run out or call Explotar directly. The blast sorts targets by
 * side: enemies and decorations are hit, allies are healed, and cameras within reach shake. Bombs
 * that exist are listed in AllBeans, which must be empty again once they have gone off.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "abilities_fixture.h"
#include "combat/Scr_BombaDeFrijol.h"
#include "combat/Scr_CameraThirdPerson.h"
#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"

namespace {

using namespace combat_test;
using A = Abilities;

class BeanBombTest : public AbilitiesTest {
protected:
    void SetUp() override {
        // A template is only a model for the throw to copy, so it does not count as a live bomb in
        // AllBeans.
        engine::GameObject& t = engine::GameObject::createTemplate("Bomba");
        t.addComponent<engine::SphereCollider>().setRadius(0.2f);
        t.addComponent<engine::RigidBody>();
        t.addComponent<Scr_BombaDeFrijol>();
        datos = std::make_shared<Scrb_BombaDeFrijolData>();
        datos->prefab = &t;
        daños_ = EventosDeCombate::OnDañoInfligido.add([this](int d) { numeros.push_back(d); });
    }
    void TearDown() override { EventosDeCombate::OnDañoInfligido.remove(daños_); }
    // Runs inside spawnPlayer before the slots start, so they already have the bomb data on their
    // first frame.
    void configure(Scr_Abilities& a) override { a.bombaDeFrijolData = datos; }

    // A bomb lying at a point, thrown by a side.
    Scr_BombaDeFrijol& bombaEn(glm::vec3 at, NPC_Class lado, bool conData = true) {
        // This bomb has no rigid body, so it stays exactly where it is put and the distances to
        // the targets hold until the blast.
        engine::GameObject& o = engine::GameObject::create("Bean");
        o.transform().setPosition(at);
        Scr_BombaDeFrijol& b = o.addComponent<Scr_BombaDeFrijol>();
        b.ownerClass = lado;
        if (conData) b.data = datos;
        return b;
    }

    std::shared_ptr<Scrb_BombaDeFrijolData> datos;
    std::vector<int> numeros;

private:
    engine::Subscription daños_;
};

TEST_F(BeanBombTest, ThrowFromTheMuzzleTakesTheThrowersSideAndCoolsAtOnce) {
    Luchador l = spawnPlayer({A::Bomba_de_Frijol});
    l.slots->ActivarHabilidad(0);
    ASSERT_EQ(Scr_BombaDeFrijol::AllBeans().size(), 1u);
    Scr_BombaDeFrijol& b = *Scr_BombaDeFrijol::AllBeans()[0].get();
    EXPECT_EQ(b.data, datos);
    EXPECT_EQ(b.ownerClass, NPC_Class::Plant);
    // Checked before any frame runs, while the bomb is still where it was created.
    EXPECT_NEAR(glm::distance(b.transform().position(), l.weapon->objetoSpawn->position()), 0, 1e-4f);
    // Unlike the dash, the bomb starts its cooldown at the throw and not when its effect ends.
    EXPECT_TRUE(cooling(0));
    // The bomb appears close to the thrower, so without this pair being ignored it could bump into
    // the thrower's body.
    EXPECT_TRUE(engine::Physics::getIgnoreCollision(*b.getComponent<engine::Collider>(),
                                                    *l.p.root->getComponent<engine::Collider>()));
    stepFrames(3);
    // One force along the thrower's facing, not an impulse: 600 N on 1 kg over one fixed step.
    const engine::RigidBody& rb = *b.getComponent<engine::RigidBody>();
    // With a 0.02 s step the force gives 600 * 0.02 = 12 m/s, which lies between the bounds; an
    // impulse would give the full 600.
    EXPECT_GT(rb.velocity.z, 1.0f);
    EXPECT_LT(rb.velocity.z, 600.0f);
}

TEST_F(BeanBombTest, WithoutAMuzzleOrTemplateNothingIsThrownAndNothingCools) {
    Luchador l = spawnPlayer({A::Bomba_de_Frijol, A::Bomba_de_Frijol});
    // The two missing pieces are tried apart, each on its own slot, with the muzzle put back
    // before the template is removed.
    l.weapon->objetoSpawn = nullptr;
    l.slots->ActivarHabilidad(0);
    l.weapon->objetoSpawn = &l.p.root->transform();
    datos->prefab = nullptr;
    l.slots->ActivarHabilidad(1);
    EXPECT_TRUE(Scr_BombaDeFrijol::AllBeans().empty());
    EXPECT_FALSE(cooling(0));
    EXPECT_FALSE(cooling(1));
}

TEST_F(BeanBombTest, BlastHurtsEnemiesOnceHealsItsSideAndBreaksDecorations) {
    Luchador l = spawnPlayer({A::Dash});
    // Lowers the thrower's health first, so that ending at 100 takes a recovery.
    l.p.stats->HealthPlayer(-20);
    Diana& enemigo = buildDiana({2, 1, 0});
    // An overlap search can report this enemy once for each collider, yet it must take a single
    // hit of 50.
    enemigo.gameObject().addComponent<engine::SphereCollider>().setRadius(0.5f);  // a second collider
    Diana& aliado = buildDiana({-2, 1, 0}, NPC_Class::Plant);
    Diana& lejos = buildDiana({9, 1, 0});
    Diana& deco = buildDiana({0, 1, 2}, NPC_Class::Neutro, "Untagged");
    deco.tipo = TipoAtacable::Decoracion;
    Scr_BombaDeFrijol& b = bombaEn({0, 1, 0}, NPC_Class::Plant);
    // A Ref turns false once its object is destroyed, so it can be tested after the bomb has gone,
    // when b can no longer be used.
    const engine::Ref<engine::GameObject> objeto(&b.gameObject());
    stepFrames(1);
    EXPECT_EQ(Scr_BombaDeFrijol::AllBeans().size(), 1u);
    // The fuse lasts 5 s: nothing may happen by 4.9 s, and the next 0.2 s carries it past the end.
    stepSeconds(4.9);
    EXPECT_TRUE(enemigo.golpes.empty());
    stepSeconds(0.2);

    EXPECT_EQ(enemigo.golpes, std::vector<int>{50});
    EXPECT_EQ(enemigo.origenes[0], OrigenDeDaño::Explosion);
    // One number only: the hit on the decoration is not announced.
    EXPECT_EQ(numeros, std::vector<int>{50});
    EXPECT_EQ(aliado.curado, 30);
    EXPECT_TRUE(aliado.golpes.empty());
    EXPECT_TRUE(lejos.golpes.empty());
    EXPECT_EQ(deco.golpes.size(), 1u);
    EXPECT_EQ(l.p.stats->healthPlayer, 100);  // the thrower's side within the radius
    EXPECT_FLOAT_EQ(l.p.stats->regenTimer, 8.0f);
    EXPECT_FALSE(objeto);
    EXPECT_TRUE(Scr_BombaDeFrijol::AllBeans().empty());
}

TEST_F(BeanBombTest, AVariantWithoutDamageOnlyHeals) {
    // Zero damage means that enemies are skipped altogether, so no hit of 0 is recorded either.
    datos->explosionDamage = 0;
    Diana& enemigo = buildDiana({1, 1, 0});
    Diana& aliado = buildDiana({-1, 1, 0}, NPC_Class::Zombie);
    Scr_BombaDeFrijol& b = bombaEn({0, 1, 0}, NPC_Class::Zombie);
    // The bomb belongs to the Zombie side here, so the enemy has to be moved to Plant.
    enemigo.equipo = NPC_Class::Plant;
    stepFrames(1);
    // Calling it directly skips the fuse. A second blast would raise the ally's healing from 30 to
    // 60.
    b.Explotar();
    b.Explotar();  // once only
    EXPECT_TRUE(enemigo.golpes.empty());
    EXPECT_EQ(enemigo.curado, 0);
    EXPECT_EQ(aliado.curado, 30);
    EXPECT_TRUE(numeros.empty());
}

TEST_F(BeanBombTest, WithoutDataItWaitsTheDefaultFuseWarnsAndDoesNothing) {
    Diana& enemigo = buildDiana({1, 1, 0});
    Scr_BombaDeFrijol& b = bombaEn({0, 1, 0}, NPC_Class::Plant, false);
    // The warning begins with the object's name, so it is set to match the text expected below.
    b.gameObject().name = "Frijol";
    const engine::Ref<engine::GameObject> objeto(&b.gameObject());
    stepSeconds(4.9);
    EXPECT_TRUE(objeto);
    stepSeconds(0.2);
    EXPECT_TRUE(
        log().contains(engine::LogLevel::Warning, "Frijol: Scr_BombaDeFrijol explotó sin data asignada."));
    EXPECT_FALSE(objeto);
    EXPECT_TRUE(enemigo.golpes.empty());
}

TEST_F(BeanBombTest, CameraShakeFallsOffWithDistanceAndStopsAtTheLimit) {
    struct Caso {
        float distancia;
        bool sacude;
    };
    // Half the 15 unit limit, the limit itself, where the falloff reaches exactly zero, and a
    // point beyond it.
    const Caso casos[] = {{7.5f, true}, {15, false}, {16, false}};
    std::vector<Scr_CameraThirdPerson*> camaras;
    for (const Caso& c : casos) {
        engine::GameObject& o = engine::GameObject::create("Cam");
        o.transform().setPosition({c.distancia, 0, 0});
        camaras.push_back(&o.addComponent<Scr_CameraThirdPerson>());
    }
    Scr_BombaDeFrijol& b = bombaEn({0, 0, 0}, NPC_Class::Plant);
    stepFrames(1);
    b.Explotar();
    for (std::size_t i = 0; i < camaras.size(); ++i) {
        const glm::vec3 o = camaras[i]->explosionShakeOffset;
        SCOPED_TRACE(casos[i].distancia);
        // (1 - 7.5 / 15) * 0.2 = 0.1 at most on each axis.
        EXPECT_LE(std::abs(o.x), 0.1f + 1e-5f);
        EXPECT_LE(std::abs(o.y), 0.1f + 1e-5f);
        // One axis differing from zero is enough to count as a shake.
        EXPECT_EQ(o.x != 0 || o.y != 0, casos[i].sacude);
    }
    // By then the shake is over and the offset must be exactly zero, or the camera would stay
    // displaced.
    stepSeconds(0.3);
    EXPECT_EQ(camaras[0]->explosionShakeOffset, glm::vec3(0.0f));
}

}  // namespace
