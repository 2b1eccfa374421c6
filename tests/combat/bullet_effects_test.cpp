// The bullet's sweep, its freeze counting, area damage, bounce copies, homing and the owner's hit streak.
#include <gtest/gtest.h>

#include <cmath>

#include "combat/DisparoDeArma.h"
#include "combat/Health.h"
#include "match/EstructuraSalud.h"
#include "weapon_fixture.h"

namespace {

using weapon_test::WeaponFixture;

// Shots here go through the real launch call, get their effects set on the component, and are then
// stepped until the Ref to the bullet empties, which is how a test sees that the bullet is gone.
// Shots are of the Plant side with damage 10 unless a test says otherwise, so a Zombie target that
// starts at 100 reads 90 after one plain hit.
class BulletEffectsTest : public WeaponFixture {
protected:
    // A collider-less bullet of the Plant side (only its sweep finds what it hits).
    Scr_Bullet& disparar(const glm::vec3& desde, const glm::vec3& dir, float velocidad, int daño = 10) {
        // The template is built on the first shot of a test and reused by the later ones, so it
        // has to stay alive for the whole test.
        if (!plantilla_) plantilla_ = &plantillaBala(false);
        // The last argument is the bullet's life in seconds. No frame is stepped before this
        // helper returns, so what it and its caller set on the component is in place when the
        // bullet first sweeps.
        engine::GameObject& o = DisparoDeArma::LanzarBala(*plantilla_, desde, dir, velocidad, 4);
        Scr_Bullet& b = *o.getComponent<Scr_Bullet>();
        b.damage = daño;
        b.ownerClass = NPC_Class::Plant;
        return b;
    }
    // Fires at the target from 0.5 units in front of it and steps until the impact.
    void golpear(Scr_BasicNPC& npc, const std::function<void(Scr_Bullet&)>& configurar) {
        const glm::vec3 p = npc.transform().position();
        // Held as a Ref because the impact destroys the bullet; a plain reference would dangle
        // inside the loop below.
        engine::Ref<Scr_Bullet> b = &disparar(p + glm::vec3(0, 0, -1.0f), {0, 0, 1}, 50);
        configurar(*b);
        ASSERT_TRUE(stepUntil([&] { return !b; }, 20));
    }
    // Three hits freeze fully, provided the gaps between them stay within the 1.5 s window. The
    // earlier hits only slow to half speed for 2 s.
    static void congelante(Scr_Bullet& b) {
        b.tieneCongelamiento = true;
        b.factorRalentizacion = 0.5f;
        b.duracionRalentizacion = 2;
        b.disparosParaCongelarCompleto = 3;
        b.duracionCongelacionCompleta = 3;
        b.ventanaTiempoCongelamiento = 1.5f;
    }
    // Returns -1 for a target without an entry, which keeps it apart from a stored 0. A full
    // freeze leaves the entry in place with its count back at 0, and the tests rely on that
    // difference.
    int cuenta(const engine::GameObject& o) {
        auto it = Scr_Bullet::contadorCongelamiento.find(o.id());
        return it == Scr_Bullet::contadorCongelamiento.end() ? -1 : it->second;
    }

    engine::GameObject* plantilla_ = nullptr;
};

// Five bodies stand on one line: the shooter at z 1, a resting bullet at 2.5, a trigger at 4 and
// two enemies at 6 and 7.5. The shot covers that stretch in a single frame, so the sweep meets
// them together and has to choose by distance and kind, not by which it reaches first in time.
TEST_F(BulletEffectsTest, TheSweepTakesTheNearestHitThatIsNotTheShooterABulletOrATrigger) {
    engine::GameObject& tirador = engine::GameObject::create("Tirador");
    tirador.transform().setPosition({0, 1, 1});
    tirador.addComponent<engine::BoxCollider>();
    engine::GameObject& otraBala = plantillaBala(true);
    // A second bullet with a collider of its own, so it is a real candidate that the sweep has to
    // reject for being a bullet.
    engine::GameObject& quieta = engine::instantiate(otraBala, {0, 1, 2.5f}, glm::quat(1, 0, 0, 0));
    quieta.getComponent<engine::SphereCollider>()->setRadius(0.4f);
    Scr_BasicNPC& tras = crearNPC({0, 1, 4}, NPC_Class::Zombie, 100);
    tras.gameObject().getComponent<engine::BoxCollider>()->isTrigger = true;
    Scr_BasicNPC& primero = crearNPC({0, 1, 6}, NPC_Class::Zombie, 100);
    Scr_BasicNPC& segundo = crearNPC({0, 1, 7.5f}, NPC_Class::Zombie, 100);
    // Lets the bodies start before the shot; the health values are set up there.
    stepFrames(1);

    engine::Ref<Scr_Bullet> b = &disparar({0, 1, 0}, {0, 0, 1}, 1000);  // 10 units a frame
    // No owner is set on this bullet, so this list is what tells the sweep to pass through the
    // shooter.
    b->collidersAIgnorar = {tirador.getComponent<engine::Collider>()};
    ASSERT_TRUE(stepUntil([&] { return !b; }, 20));
    EXPECT_EQ(primero.currentHealth, 90);
    // The second enemy lies on the same sweep 1.5 units further on, so an untouched 100 shows that
    // one hit ends the bullet.
    EXPECT_EQ(segundo.currentHealth, 100);
    EXPECT_EQ(tras.currentHealth, 100);
}

// Checks the lower limit of the sweep: a step too short to count as movement must not look for
// hits, even when it carries the bullet into a body.
TEST_F(BulletEffectsTest, ABulletThatBarelyMovesDoesNotSweep) {
    Scr_BasicNPC& npc = crearNPC({0, 1, 0}, NPC_Class::Zombie, 100);
    stepFrames(1);
    // 0.0008 units a physics step, from just outside the body's face through it.
    engine::Ref<Scr_Bullet> b = &disparar({0, 1, -0.5f - 0.05f - 0.0004f}, {0, 0, 1}, 0.04f);
    // Twenty frames are 0.2 s, so the bullet travels 0.04 * 0.2 = 0.008 units. That is well past
    // the 0.0004 gap it started with, so it is inside the body by the end.
    stepFrames(20);
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->yaGolpeo);
    EXPECT_EQ(npc.currentHealth, 100);
}

// The window runs from the previous hit, not from the first. Hits at 0, 1 and 2 s reach the freeze
// although the third comes 2 s after the first, because each gap is 1 s. In the second row the 2 s
// gap exceeds 1.5 and restarts the count at 1, so the freeze needs the hits at 2.5 and 3.5. In the
// third row each gap is 1.6 s, so the count never leaves 1.
TEST_F(BulletEffectsTest, FreezingHitsCountWithinTheirWindow) {
    struct Case {
        std::vector<double> tiempos;
        std::vector<int> cuentas;  // the target's count after each hit; 0 after the full freeze
    };
    const Case cases[] = {
        {{0.0, 1.0, 2.0}, {1, 2, 0}},
        {{0.0, 2.0, 2.5, 3.5}, {1, 1, 2, 0}},
        {{0.0, 1.6, 3.2}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        // Health of 1000 keeps the target alive through four hits of 10, so a death cannot cut the
        // row short.
        Scr_BasicNPC& npc = crearNPC({0, 1, 0}, NPC_Class::Zombie, 1000);
        stepFrames(1);
        const double inicio = ahora();
        for (std::size_t i = 0; i < c.tiempos.size(); ++i) {
            SCOPED_TRACE(i);
            // The wait is measured from the start of the row, so the short flight of one shot does
            // not add up over the later ones. The small tolerance keeps rounding in the summed
            // frame times from costing an extra frame.
            stepUntil([&] { return ahora() - inicio >= c.tiempos[i] - 1e-9; });
            golpear(npc, congelante);
            EXPECT_EQ(cuenta(npc.gameObject()), c.cuentas[i]);
            // The count returns to 0 exactly when the target freezes, so one expected number
            // checks both.
            EXPECT_EQ(npc.isFrozen, c.cuentas[i] == 0);
        }
        engine::destroy(npc.gameObject());
        // The counters are static and outlast a row. Four seconds is more than both the 1.5 s
        // window and the 3 s freeze, so nothing of this row reaches the next.
        stepSeconds(4);
    }
}

// The counters are keyed by object id and shared by all bullets, so entries of dead or long unhit
// targets would pile up. By the time a freezing hit on another target has landed, both maps must
// have dropped them.
TEST_F(BulletEffectsTest, FreezeCountersForgetGoneTargetsAndExpiredWindows) {
    Scr_BasicNPC& a = crearNPC({0, 1, 0}, NPC_Class::Zombie, 1000);
    Scr_BasicNPC& b = crearNPC({5, 1, 0}, NPC_Class::Zombie, 1000);
    stepFrames(1);
    golpear(a, congelante);
    // Copied now, because the object cannot be asked for its id once it is destroyed.
    const engine::ObjectId idA = a.gameObject().id();
    ASSERT_EQ(Scr_Bullet::contadorCongelamiento.count(idA), 1u);
    engine::destroy(a.gameObject());
    stepFrames(1);
    golpear(b, congelante);
    EXPECT_EQ(Scr_Bullet::contadorCongelamiento.count(idA), 0u);
    // The count and the time of the last hit live in two maps that have to be cleared together.
    EXPECT_EQ(Scr_Bullet::ultimoImpactoCongelante.count(idA), 0u);

    // A new target never inherits a count, and a window that passed leaves nothing behind.
    Scr_BasicNPC& c = crearNPC({0, 1, 0}, NPC_Class::Zombie, 1000);
    stepFrames(1);
    EXPECT_NE(c.gameObject().id(), idA);
    // Two seconds outlast the 1.5 s window of the hit on b. Its entry must then be gone after the
    // hit on c, although b itself is still alive.
    stepSeconds(2);
    golpear(c, congelante);
    EXPECT_EQ(cuenta(c.gameObject()), 1);
    EXPECT_EQ(Scr_Bullet::contadorCongelamiento.count(b.gameObject().id()), 0u);
}

// The player is of the bullet's own side, so the damage of 10 is withheld, yet the slow and the
// freeze still apply. The shots are written out because golpear takes an NPC.
TEST_F(BulletEffectsTest, PlayersAreSlowedAndFrozenWhateverTheirSide) {
    Scr_PlayerStats& amigo = crearJugador({0, 1, 0}, NPC_Class::Plant, 100);
    stepFrames(1);
    for (int i = 0; i < 3; ++i) {
        engine::Ref<Scr_Bullet> b = &disparar({0, 1, -1}, {0, 0, 1}, 50);
        congelante(*b);
        ASSERT_TRUE(stepUntil([&] { return !b; }, 20));
        // The first two hits slow to 0.5. The third freezes, and the freeze takes the place of the
        // slow, so the multiplier is back at 1.
        EXPECT_EQ(amigo.slowMultiplier, i < 2 ? 0.5f : 1.0f);
    }
    EXPECT_TRUE(amigo.isFrozen);
    EXPECT_EQ(amigo.healthPlayer, 100);
}

// The targets of the first shot stand within 2 units of the struck NPC, so whoever keeps full
// health was left out by kind or side, not by distance. The second half shoots a plant and a
// structure one by one, to separate direct damage (10) from area damage (5).
TEST_F(BulletEffectsTest, AreaDamageSparesTheDirectNpcAndTheDirectPlantButNotTheDirectStructure) {
    crearHUD();
    auto conSplash = [](Scr_Bullet& b) {
        b.tieneSplashDamage = true;
        b.splashDamage = 5;
        b.splashRadius = 2;
    };
    // Struck NPC, a second enemy NPC in the radius, a friend, a brain, a player and a health component.
    Scr_BasicNPC& directo = crearNPC({0, 1, 0}, NPC_Class::Zombie, 100);
    Scr_BasicNPC& vecino = crearNPC({1.2f, 1, 0}, NPC_Class::Zombie, 100);
    Scr_BasicNPC& amigo = crearNPC({-1.2f, 1, 0}, NPC_Class::Plant, 100);
    engine::GameObject& c = engine::GameObject::create("Cerebro");
    c.transform().setPosition({0, 1, 1.3f});
    c.addComponent<engine::BoxCollider>();
    Scr_NpcBrain& cerebro = c.addComponent<Scr_NpcBrain>();
    cerebro.npcClass = NPC_Class::Zombie;
    Scr_PlayerStats& jugador = crearJugador({1, 1, 1}, NPC_Class::Zombie, 100);
    engine::GameObject& l = engine::GameObject::create("Lapida");
    l.transform().setPosition({-1, 1, 1});
    l.addComponent<engine::BoxCollider>();
    Health& salud = l.addComponent<Health>();
    stepFrames(1);

    golpear(directo, conSplash);
    // 90 and not 85: the NPC that took the direct hit is left out of the area damage.
    EXPECT_EQ(directo.currentHealth, 90);
    EXPECT_EQ(vecino.currentHealth, 95);
    EXPECT_EQ(amigo.currentHealth, 100);
    // The brain and the player are of the enemy side and in range, and the tombstone has health
    // too, yet all three keep 100. This splash reaches none of those kinds.
    EXPECT_EQ(cerebro.currentHealth, 100);
    EXPECT_EQ(jugador.healthPlayer, 100);
    EXPECT_EQ(salud.currentHealth, 100.0f);
    // Shot by no player: still the splash number.
    EXPECT_EQ(numeros(), std::vector<std::string>{"5"});

    engine::GameObject& p = engine::GameObject::create("Planta");
    p.transform().setPosition({0, 1, 5});
    p.addComponent<engine::BoxCollider>();
    Scr_Plant& planta = p.addComponent<Scr_Plant>();
    // A plant takes its side from its data object, so it needs one before the shot.
    auto datos = std::make_shared<Scrb_PlantData>();
    datos->plantClass = NPC_Class::Zombie;
    planta.data = datos;
    engine::GameObject& e = engine::GameObject::create("Huerto");
    e.tag = "Estructura";
    e.transform().setPosition({0, 1, 10});
    e.addComponent<engine::BoxCollider>();
    EstructuraSalud& estructura = e.addComponent<EstructuraSalud>();
    estructura.estructuraClass = NPC_Class::Zombie;
    stepFrames(1);
    // The two stand 5 units apart, and the plant is more than 3 units from the nearest body of the
    // first half. A radius of 2 around one impact therefore cannot touch the other targets.
    for (const glm::vec3 blanco : {glm::vec3(0, 1, 5), glm::vec3(0, 1, 10)}) {
        engine::Ref<Scr_Bullet> b = &disparar(blanco - glm::vec3(0, 0, 1), {0, 0, 1}, 50);
        conSplash(*b);
        ASSERT_TRUE(stepUntil([&] { return !b; }, 20));
    }
    // The plant loses the direct 10 and no splash. The structure is the reverse: the direct 10
    // does nothing to it and it loses the splash of 5.
    EXPECT_EQ(planta.currentHealth, 100 - 10);
    EXPECT_EQ(estructura.saludActual, 2500 - 5);
}

// A networked bullet's splash also reaches a generic health component, the one it hit directly a second
// time; the single-player splash leaves health components alone.
TEST_F(BulletEffectsTest, OnlyANetworkedSplashHurtsHealthComponentsTheDirectOneIncluded) {
    struct Caso {
        bool enRed;
        float directa, vecina;
    };
    // Offline, the direct target takes 10 and the neighbour nothing. Networked, the splash of 5
    // reaches both: 100 - 10 - 5 = 85 and 100 - 5 = 95.
    for (const Caso c : {Caso{false, 90, 100}, Caso{true, 85, 95}}) {
        engine::GameObject& d = engine::GameObject::create("Lapida");
        d.transform().setPosition({0, 1, 20});
        d.addComponent<engine::BoxCollider>();
        Health& directa = d.addComponent<Health>();
        engine::GameObject& v = engine::GameObject::create("Puente");
        v.transform().setPosition({1.2f, 1, 20});
        v.addComponent<engine::BoxCollider>();
        Health& vecina = v.addComponent<Health>();
        stepFrames(1);
        engine::Ref<Scr_Bullet> b = &disparar({0, 1, 19}, {0, 0, 1}, 50);
        b->esBalaDeRed = c.enRed;
        b->tieneSplashDamage = true;
        b->splashDamage = 5;
        b->splashRadius = 2;
        ASSERT_TRUE(stepUntil([&] { return !b; }, 20));
        EXPECT_EQ(directa.currentHealth, c.directa) << c.enRed;
        EXPECT_EQ(vecina.currentHealth, c.vecina) << c.enRed;
        // Both rows build at the same spot, so the old pair must be gone before the next shot.
        engine::destroy(d);
        engine::destroy(v);
        stepFrames(1);
    }
}

// The search radius of 6 takes in the enemy 5.5 units away and leaves out the one at 8. Follows
// the copy from its birth, still unable to hit, through arming to its own impact.
TEST_F(BulletEffectsTest, ABounceCopyFliesToTheNextEnemyArmsLateAndNeverBouncesAgain) {
    Scr_BasicNPC& primero = crearNPC({0, 1, 0}, NPC_Class::Zombie, 100);
    // Far enough that the copy is armed before it gets there; tall enough for its aim above the origin.
    Scr_BasicNPC& segundo = crearNPC({5.5f, 1, 0}, NPC_Class::Zombie, 100);
    segundo.getComponent<engine::BoxCollider>()->setSize({1, 3, 1});
    Scr_BasicNPC& lejano = crearNPC({0, 1, 8}, NPC_Class::Zombie, 100);
    stepFrames(1);
    engine::Ref<Scr_Bullet> b = &disparar({0, 1, -1}, {0, 0, 1}, 50);
    b->tieneRebote = true;
    b->radioBusquedaRebote = 6;
    b->dañoRebote = 4;
    b->velocidadRebote = 40;
    ASSERT_TRUE(stepUntil([&] { return !b; }, 20));
    EXPECT_EQ(primero.currentHealth, 90);

    // The copy exists as soon as the first bullet is gone, so it can be inspected here before it
    // has flown on.
    ASSERT_EQ(balas().size(), 1u);
    engine::Ref<Scr_Bullet> copia = balas()[0];
    EXPECT_TRUE(copia->esClonRebote);
    EXPECT_FALSE(copia->tieneRebote);
    EXPECT_EQ(copia->damage, 4);
    // The copy looks for hits on these two layers only, whatever the first bullet detected.
    EXPECT_EQ(copia->capasDeteccion, engine::LayerMask::getMask({"Player", "NPC"}));
    EXPECT_FALSE(copia->PuedeGolpear());
    const glm::vec3 v = copia->getComponent<engine::RigidBody>()->velocity;
    EXPECT_NEAR(glm::length(v), 40.0f, 1e-3f);
    const glm::vec3 haciaSegundo = glm::normalize(glm::vec3(5.5f, 1, 0) - copia->transform().position());
    // For unit vectors a dot product of 1 means the same direction; a tolerance of 1e-4 allows a
    // little under one degree.
    EXPECT_NEAR(glm::dot(glm::normalize(v), haciaSegundo), 1.0f, 1e-4f);
    // At 40 units a second the copy covers about 4 units in the first 0.1 s, and the second
    // enemy's face is about 5 units off, so it is armed before it arrives.
    stepSeconds(0.11);
    // The copy may already have hit by now, so the Ref is tested before it is read.
    EXPECT_TRUE(!copia || copia->PuedeGolpear());

    ASSERT_TRUE(stepUntil([&] { return !copia; }, 200));
    // The copy deals the bounce damage of 4, not the 10 of the bullet it came from.
    EXPECT_EQ(segundo.currentHealth, 96);
    EXPECT_EQ(lejano.currentHealth, 100);
    EXPECT_TRUE(balas().empty());  // the copy did not bounce on
}

// The NPC just hit is the only enemy in reach, so it becomes the copy's homing target. The copy
// starts off mostly sideways, and homing then brings it round to strike the same NPC.
TEST_F(BulletEffectsTest, WithNoOtherEnemyTheCopyArcsSidewaysAndComesBack) {
    Scr_BasicNPC& npc = crearNPC({0, 1, 0}, NPC_Class::Zombie, 100);
    engine::GameObject& muro = engine::GameObject::create("Muro");  // not on the copy's layers
    muro.transform().setPosition({1.5f, 1, -1});
    muro.addComponent<engine::BoxCollider>().setSize({0.2f, 3, 3});
    stepFrames(1);
    engine::Ref<Scr_Bullet> b = &disparar({0, 1, -1}, {0, 0, 1}, 50);
    b->tieneRebote = true;
    b->radioBusquedaRebote = 6;
    b->dañoRebote = 4;
    b->velocidadRebote = 10;
    ASSERT_TRUE(stepUntil([&] { return !b; }, 20));
    ASSERT_EQ(balas().size(), 1u);
    engine::Ref<Scr_Bullet> copia = balas()[0];
    const glm::vec3 desde = copia->transform().position();
    const glm::vec3 d = glm::normalize(npc.transform().position() - desde);
    const glm::vec3 lado = glm::normalize(glm::vec3(-d.z, 0, d.x));
    // With d = (0, 0, 1) the side vector is (-1, 0, 0), and the sum normalises to about (-0.97, 0,
    // 0.24). That is sideways, leaning about 14 degrees towards the NPC. The side vector is taken
    // in the horizontal plane, so d must not be vertical.
    const glm::vec3 esperado = glm::normalize(0.25f * d + lado);
    const glm::vec3 v = copia->getComponent<engine::RigidBody>()->velocity;
    EXPECT_NEAR(glm::dot(glm::normalize(v), esperado), 1.0f, 1e-4f);
    EXPECT_EQ(copia->magnetTarget.get(), &npc.transform());
    ASSERT_TRUE(stepUntil([&] { return !copia; }, 500));
    // The same NPC pays twice: 10 for the direct hit, then 4 for the copy's return.
    EXPECT_EQ(npc.currentHealth, 90 - 4);
}

// A strength of 1 should turn the flight 22 degrees in 0.1 s, and 0.15 should turn it 3.3. The
// angle is measured between two velocities, so it does not depend on where the bullet is.
TEST_F(BulletEffectsTest, HomingTurnsAtItsStrengthTimes220DegreesPerSecond) {
    for (float fuerza : {1.0f, 0.15f}) {
        SCOPED_TRACE(fuerza);
        engine::GameObject& blanco = engine::GameObject::create("Blanco");
        // The target is 100 units off so that its bearing hardly changes while the bullet flies 1
        // unit. Its y of -1 plus the homing height of 1 puts the aim point level with the flight,
        // which keeps the turn in one plane.
        blanco.transform().setPosition({100, -1, 0});  // 90 degrees off the flight, at homing height
        engine::Ref<Scr_Bullet> b = &disparar({0, 0, 0}, {0, 0, 1}, 10);
        b->magnetTarget = &blanco.transform();
        b->magnetismo = fuerza;
        b->alturaMagnetismo = 1;
        // This frame is kept out of the measurement, so the ten that follow are full frames of
        // homing.
        stepFrames(1);  // started
        const glm::vec3 antes = b->getComponent<engine::RigidBody>()->velocity;
        stepFrames(10);
        const glm::vec3 despues = b->getComponent<engine::RigidBody>()->velocity;
        const float grados =
            glm::degrees(std::acos(glm::dot(glm::normalize(antes), glm::normalize(despues))));
        EXPECT_NEAR(grados, fuerza * 220.0f * 0.1f, 0.6f);
        // Homing turns the velocity without changing its length.
        EXPECT_NEAR(glm::length(despues), 10.0f, 1e-3f);
        // The bullet's local up axis points along its flight, so the model has to turn together
        // with the velocity.
        EXPECT_NEAR(b->transform().up().x, glm::normalize(despues).x, 1e-4f);
        engine::destroy(b->gameObject());
        engine::destroy(blanco);
        stepFrames(1);
    }
}

// The streak is kept on the shooter's stats and so carries over from one bullet to the next. An
// enemy hit raises it, while a wall or a bullet that expires without hitting puts it back to 0.
TEST_F(BulletEffectsTest, HitStreakClimbsOnEnemiesAndEndsOnMissesAndWalls) {
    engine::GameObject& t = engine::GameObject::create("Tirador");
    Scr_PlayerStats& tirador = t.addComponent<Scr_PlayerStats>();
    // The streak climbs where the hit sound plays, so the shooter gets both a source and a clip.
    tirador.hitEnemyAudioSource = &t.addComponent<engine::AudioSource>();
    tirador.hitEnemySound = engine::AudioClip::create("ding", 0.2f);
    Scr_BasicNPC& npc = crearNPC({0, 1, 0}, NPC_Class::Zombie, 1000);
    engine::GameObject& muro = engine::GameObject::create("Muro");
    muro.transform().setPosition({10, 1, 0});
    muro.addComponent<engine::BoxCollider>();
    stepFrames(1);

    for (int i = 1; i <= 3; ++i) {
        golpear(npc, [&](Scr_Bullet& b) { b.ownerStats = &tirador; });
        EXPECT_EQ(tirador.hitStreakCount, i);
    }
    engine::Ref<Scr_Bullet> contraMuro = &disparar({10, 1, -1}, {0, 0, 1}, 50);
    contraMuro->ownerStats = &tirador;
    ASSERT_TRUE(stepUntil([&] { return !contraMuro; }, 20));
    EXPECT_EQ(tirador.hitStreakCount, 0);

    // Brings the streak back to 1, since a reset by the miss below could not be seen from 0.
    golpear(npc, [&](Scr_Bullet& b) { b.ownerStats = &tirador; });
    ASSERT_EQ(tirador.hitStreakCount, 1);
    // Fired upwards from y 50, away from all the bodies, so only the end of its life can remove
    // it.
    engine::Ref<Scr_Bullet> fallo = &disparar({0, 50, 0}, {0, 1, 0}, 5);
    fallo->ownerStats = &tirador;
    tirador.lastHitEnemyTime = 1e9f;  // no streak timeout meanwhile
    // Just short of the 4 s life the bullet still flies and the streak stands. It is the expiry
    // that counts as the miss, not the time spent without a hit.
    stepSeconds(3.9);
    EXPECT_TRUE(fallo);
    EXPECT_EQ(tirador.hitStreakCount, 1);
    stepSeconds(0.2);  // its 4 s are up
    EXPECT_FALSE(fallo);
    EXPECT_EQ(tirador.hitStreakCount, 0);
}

// A bullet in flight must not depend on the objects that fired it. Its links to the owner and the
// weapon empty when those are destroyed, and the impact has to work with both empty.
TEST_F(BulletEffectsTest, ABulletOutlivesItsShooterAndItsWeapon) {
    Scr_BasicNPC& npc = crearNPC({0, 1, 0}, NPC_Class::Zombie, 100);
    Scr_PlayerStats& tirador = crearJugador({20, 0, 0}, NPC_Class::Plant, 100);
    auto d = rifle();
    d->esBalaCempasuchil = true;
    // The weapon is attached to the shooter, so destroying the shooter below takes away both.
    Scr_WeaponController& arma = crearArma(d, &tirador.gameObject());
    stepFrames(1);
    engine::Ref<Scr_Bullet> b = &disparar({0, 1, -3}, {0, 0, 1}, 50);
    b->ownerStats = &tirador;
    b->armaOrigen = &arma;
    b->esBalaCempasuchil = true;
    engine::destroy(tirador.gameObject());
    // The bullet starts 2.5 units from the NPC's face, far enough to be still in the air after
    // this frame.
    stepFrames(1);
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->ownerStats);
    EXPECT_FALSE(b->armaOrigen);
    ASSERT_TRUE(stepUntil([&] { return !b; }, 30));
    // Damage and side are stored on the bullet itself, so the hit still lands in full.
    EXPECT_EQ(npc.currentHealth, 90);
}

}  // namespace
