// Melee hits, the beam with its heat, reserve and ticks, the marigold spectral magazines and NPC aiming.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/rigid_body.h"
#include "match/EstructuraSalud.h"
#include "match/Scr_Decorations.h"
#include "weapon_fixture.h"

namespace {

using weapon_test::WeaponFixture;

// Builds weapons from a rifle definition, puts targets at chosen spots around a wielder at the
// origin, and checks the health, heat, ammunition and bullets that come out. A strike or a beam
// starts from the player's fire input or from a direct call, and frames are stepped where the
// effect takes time. The expected figures follow from the rates set in the definition, so a
// changed rate or frame length moves them. The aiming tests at the end put the weapon on an NPC
// instead and hand it a target frame by frame.
class WeaponMeleeLaserTest : public WeaponFixture {
protected:
    // fireRate is the wait between strikes in seconds, so 0.5 allows two strikes a second.
    std::shared_ptr<Scrb_WeaponData> melee() {
        auto d = rifle();
        d->tipoDeArma = WeaponType::Melee;
        d->modoDeDisparo = FireMode::SemiAutomatico;
        d->damage = 15;
        d->fireRate = 0.5f;
        d->meleeRange = 1.5f;
        return d;
    }
    std::shared_ptr<Scrb_WeaponData> laser() {
        auto d = rifle();
        d->tipoDeArma = WeaponType::Laser;
        d->modoDeDisparo = FireMode::Automatico;
        return d;
    }
    // A wielder of the Plant side (its own collider is tagged "Player" and skipped as a team mate).
    Scr_WeaponController& portador(std::shared_ptr<Scrb_WeaponData> d) {
        // The weapon shares the player's object, so a test reads the wielder's health through the
        // weapon, and the Plant side decides which targets count as enemies.
        Scr_PlayerStats& p = crearJugador(glm::vec3(0), NPC_Class::Plant, 100);
        return crearArma(std::move(d), &p.gameObject());
    }
    engine::GameObject& caja(const char* nombre, const char* tag, const glm::vec3& pos,
                             const glm::vec3& tam) {
        engine::GameObject& o = engine::GameObject::create(nombre);
        o.tag = tag;
        o.transform().setPosition(pos);
        o.addComponent<engine::BoxCollider>().setSize(tam);
        return o;
    }
};

TEST_F(WeaponMeleeLaserTest, MeleeHitsWhatOverlapsTheBoxInFront) {
    crearHUD();
    Scr_WeaponController& w = portador(melee());
    // Cubes of 0.2 reach 0.1 either side of their position, which keeps each target clearly in or
    // out of the strike. The one at z 1.8 begins at 1.7, past the 1.5 range, and the one at x 0.7
    // begins at 0.6, beyond the side of the box.
    const glm::vec3 chico(0.2f);
    auto npcEn = [&](glm::vec3 pos, NPC_Class equipo) {
        Scr_BasicNPC& n = crearNPC(pos, equipo, 100);
        n.getComponent<engine::BoxCollider>()->setSize(chico);
        return &n;
    };
    Scr_BasicNPC* dentro = npcEn({0, 0, 1}, NPC_Class::Zombie);
    Scr_BasicNPC* lejos = npcEn({0, 0, 1.8f}, NPC_Class::Zombie);
    Scr_BasicNPC* alLado = npcEn({0.7f, 0, 1}, NPC_Class::Zombie);
    Scr_BasicNPC* amigo = npcEn({0, 0, 0.8f}, NPC_Class::Plant);
    Scr_BasicNPC* dosColliders = npcEn({-0.2f, 0, 1.2f}, NPC_Class::Zombie);
    dosColliders->gameObject().addComponent<engine::BoxCollider>().setSize(chico);
    Scr_BasicNPC* sinTag = npcEn({0.2f, 0, 0.6f}, NPC_Class::Zombie);
    // This NPC stands among the ones that are hit, so its untouched health shows that the tag, not
    // just the component, selects a target.
    sinTag->gameObject().tag = "Untagged";

    Scr_PlayerStats& enemigo = crearJugador({0.2f, 0, 0.5f}, NPC_Class::Zombie, 100);
    enemigo.getComponent<engine::BoxCollider>()->setSize(chico);
    Scr_PlayerStats& caido = crearJugador({-0.2f, 0, 0.5f}, NPC_Class::Zombie, 100);
    caido.getComponent<engine::BoxCollider>()->setSize(chico);

    // The health component sits on the parent and the tagged collider on a child, so the strike
    // has to climb from the collider it touched to find the structure.
    engine::GameObject& base = engine::GameObject::create("Base");
    base.transform().setPosition({0, 0, 1.3f});
    EstructuraSalud& estructura = base.addComponent<EstructuraSalud>();
    estructura.estructuraClass = NPC_Class::Zombie;
    caja("Pared", "Estructura", {0, 0, 1.3f}, chico).transform().setParent(&base.transform());

    engine::GameObject& maceta = caja("Maceta", "Decoracion", {0.3f, 0.3f, 0.4f}, chico);
    Scr_Decorations& deco = maceta.addComponent<Scr_Decorations>();

    stepFrames(1);  // starts: health values
    // Done after the start frame, which sets the health values. The fallen player stays inside the
    // box, and the strike must leave it at 0 and raise no damage number for it.
    caido.HealthPlayer(-100);
    apretar();
    stepFrames(1);

    EXPECT_EQ(dentro->currentHealth, 85);
    EXPECT_EQ(dosColliders->currentHealth, 70);  // once per collider in the box
    EXPECT_EQ(lejos->currentHealth, 100);
    EXPECT_EQ(alLado->currentHealth, 100);
    EXPECT_EQ(amigo->currentHealth, 100);
    EXPECT_EQ(sinTag->currentHealth, 100);
    EXPECT_EQ(enemigo.healthPlayer, 85);
    EXPECT_EQ(caido.healthPlayer, 0);
    EXPECT_EQ(w.getComponent<Scr_PlayerStats>()->healthPlayer, 100);
    EXPECT_EQ(estructura.saludActual, 2500 - 15);
    // A decoration counts blows instead of losing the weapon's 15 points, and it adds nothing to
    // the five damage numbers checked next.
    EXPECT_EQ(deco.GolpesRecibidos(), 1);
    EXPECT_EQ(numeros().size(), 5u);  // two NPC colliders, one other NPC, the player, the structure
    EXPECT_NEAR(w.nextFireTime - engine::Time::time(), 0.5f, 0.02f);
}

TEST_F(WeaponMeleeLaserTest, AMeleeStrikeWithNoDirectionUsesAnUnturnedBox) {
    Scr_WeaponController& w = portador(melee());
    // An NPC target whose aim point is the wielder itself (no collider: its origin plus the aim height).
    engine::GameObject& objetivo = engine::GameObject::create("Objetivo");
    // The aim height is added back to this origin, so the aim point is -h + h = 0, exactly where
    // the wielder stands. The direction then has zero length, and normalising it would give NaN.
    objetivo.transform().setPosition({0, -w.alturaApuntadoIA, 0});
    w.npcAimTarget = &objetivo.transform();
    // Spans z -0.7 to -0.5, behind the wielder. It can be hit because the box is centred on the
    // wielder when there is no direction to push it along.
    Scr_BasicNPC& dentro = crearNPC({0.0f, 0, -0.6f}, NPC_Class::Zombie, 100);
    dentro.getComponent<engine::BoxCollider>()->setSize(glm::vec3(0.2f));
    // Spans x 0.5 to 0.7, so it would be hit if the long side of the box were turned sideways.
    Scr_BasicNPC& fuera = crearNPC({0.6f, 0, 0}, NPC_Class::Zombie, 100);
    fuera.getComponent<engine::BoxCollider>()->setSize(glm::vec3(0.2f));
    // The damage comes from the argument, not from the 15 in the definition, hence 100 - 10 = 90.
    w.MeleeHit(10);
    EXPECT_EQ(dentro.currentHealth, 90);
    EXPECT_EQ(fuera.currentHealth, 100);
}

TEST_F(WeaponMeleeLaserTest, ChargedMeleeStrikesWithThePhaseDamageOnRelease) {
    auto d = melee();
    d->tieneAtaqueCargado = true;
    // Release time picks the damage: 0.5 s lies between 0.3 and 0.8 and deals 40 (1000 to 960),
    // while 1.0 s is past 0.8 and deals 90 (960 to 870).
    d->tiempoFaseSemi = 0.3f;
    d->tiempoDeCarga = 0.8f;
    d->dañoSemiCargado = 40;
    d->dañoCargado = 90;
    Scr_WeaponController& w = portador(d);
    Scr_BasicNPC& npc = crearNPC({0, 0, 1}, NPC_Class::Zombie, 1000);
    npc.getComponent<engine::BoxCollider>()->setSize(glm::vec3(0.2f));
    apretar();
    stepSeconds(0.5);
    soltar();
    stepFrames(1);
    EXPECT_EQ(npc.currentHealth, 960);
    EXPECT_FALSE(w.isCharging);
    stepSeconds(0.6);  // past the fire rate
    apretar();
    stepSeconds(1.0);
    soltar();
    stepFrames(1);
    EXPECT_EQ(npc.currentHealth, 870);
}

TEST_F(WeaponMeleeLaserTest, BeamOverheatsAndCoolsOnTheDefaultRates) {
    Scr_WeaponController& w = portador(laser());
    GameInput::SetFireHeld(true);
    stepFrames(1);
    // Read after the first frame, when the beam is already on, so the time measured is heating
    // time alone to within a frame.
    const double inicio = ahora();
    ASSERT_TRUE(w.isFiringLaser);
    ASSERT_TRUE(stepUntil([&] { return w.IsOverheated(); }, 1000));
    const double sobrecalentado = ahora();
    // Heat climbs by 30 a second towards a maximum of 100, which takes about 3.33 s.
    EXPECT_NEAR(sobrecalentado - inicio, 100.0 / 30.0, 0.02);
    EXPECT_FALSE(w.isFiringLaser);
    // The comparison is exact although heat grows in steps that can pass the maximum, so the
    // percentage must be capped at 1.
    EXPECT_EQ(w.HeatPercent(), 1.0f);
    // Held on, then released and pressed again before it has cooled: no beam, and it cools all along.
    stepSeconds(0.5);
    GameInput::SetFireHeld(false);
    stepSeconds(1.0);
    GameInput::SetFireHeld(true);
    stepFrames(2);
    EXPECT_FALSE(w.isFiringLaser);
    // Cooling at 20 a second for 1.5 s takes the heat from 100 to about 70. Had the half second
    // with the trigger held not cooled, it would still be near 80 and fail here.
    EXPECT_LT(w.HeatPercent(), 0.75f);
    GameInput::SetFireHeld(false);
    ASSERT_TRUE(stepUntil([&] { return !w.IsOverheated(); }, 1000));
    // The lock lifts at 15, not at 0, so it lasts 85 / 20 = 4.25 s from the overheating, and the
    // press in between does not restart it.
    EXPECT_NEAR(ahora() - sobrecalentado, (100.0 - 15.0) / 20.0, 0.03);
    EXPECT_NEAR(w.HeatPercent(), 0.15f, 0.01f);
    GameInput::SetFireHeld(true);
    stepFrames(1);
    EXPECT_TRUE(w.isFiringLaser);
}

TEST_F(WeaponMeleeLaserTest, BeamWithoutAHeatMaximumNeverOverheats) {
    auto d = laser();
    d->laserHeatMax = 0;
    Scr_WeaponController& w = portador(d);
    GameInput::SetFireHeld(true);
    // More than twice the 3.33 s that the default maximum would allow.
    stepSeconds(8);
    EXPECT_TRUE(w.isFiringLaser);
    EXPECT_FALSE(w.IsOverheated());
    EXPECT_EQ(w.HeatPercent(), 0.0f);
}

TEST_F(WeaponMeleeLaserTest, BeamUsesUpItsReserveAndTheReloadKeyNeverRefillsIt) {
    auto d = laser();
    d->hasLimitedReserve = true;
    d->reserveAmmo = 5;
    d->laserReserveConsumoPorSegundo = 1;
    // Heat is turned off because it would cut the beam at about 3.33 s, before the reserve of 5
    // runs out at 5 s.
    d->laserHeatMax = 0;
    Scr_WeaponController& w = portador(d);
    GameInput::SetFireHeld(true);
    stepFrames(1);
    const double inicio = ahora();
    ASSERT_TRUE(stepUntil([&] { return !w.isFiringLaser; }, 1000));
    EXPECT_NEAR(ahora() - inicio, 5.0, 0.05);
    EXPECT_EQ(w.currentReserve(), 0);
    apretarTecla(engine::KeyCode::R);
    stepFrames(2);
    // The reserve is empty and a beam has no magazine to fill, so the key must not even begin a
    // reload.
    EXPECT_FALSE(w.isReloading());
    EXPECT_FALSE(w.isFiringLaser);
}

TEST_F(WeaponMeleeLaserTest, BeamTickDamageRoundsHalfToEvenInFloat) {
    struct Case {
        float porSegundo;
        float intervalo;
        int porTick;
    };
    // The products are 2, 2.5, 3.5 and 1.5. Rounding half up would turn 2.5 into 3. So would
    // working in double, because 0.1f is slightly above 0.1 and 25 times it comes out just over
    // 2.5, whereas the float product is exactly 2.5.
    const Case cases[] = {{20, 0.1f, 2}, {25, 0.1f, 2}, {35, 0.1f, 4}, {15, 0.1f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.porSegundo);
        auto d = laser();
        d->laserDamagePerSecond = c.porSegundo;
        d->laserTickRate = c.intervalo;
        Scr_WeaponController& w = portador(d);
        Scr_BasicNPC& npc = crearNPC({0, 1, 5}, NPC_Class::Zombie, 1000);
        GameInput::SetFireHeld(true);
        stepFrames(1);  // a tick in the very first frame
        EXPECT_EQ(npc.currentHealth, 1000 - c.porTick);
        stepFrames(15);  // the next tick 0.1 s later, and only that one
        EXPECT_EQ(npc.currentHealth, 1000 - 2 * c.porTick);
        // Releasing before the removal makes the next case begin with a fresh press. The old NPC
        // must be gone by then, as the next one takes the same place in the beam.
        GameInput::SetFireHeld(false);
        stepFrames(1);
        engine::destroy(w.gameObject());
        engine::destroy(npc.gameObject());
        stepFrames(1);
    }
}

TEST_F(WeaponMeleeLaserTest, BeamPassesItsOwnCollidersAndStopsAtTheFirstOther) {
    auto d = laser();
    d->laserVisualPrefab = &plantillaMarca("Rayo");
    Scr_WeaponController& w = portador(d);
    // A collider of the wielder's own around the muzzle.
    engine::GameObject& escudo = caja("Escudo", "Untagged", {0, 1, 0.3f}, glm::vec3(1));
    escudo.transform().setParent(&w.transform());
    engine::GameObject& maceta = caja("Maceta", "Decoracion", {0, 1, 3}, glm::vec3(1));
    Scr_Decorations& deco = maceta.addComponent<Scr_Decorations>();
    // Far longer than the half second of beam, so the decoration survives and keeps shielding the
    // NPC behind it.
    deco.segundosLaserParaDestruir = 100;
    Scr_BasicNPC& detras = crearNPC({0, 1, 6}, NPC_Class::Zombie, 100);

    GameInput::SetFireHeld(true);
    stepFrames(50);
    EXPECT_EQ(detras.currentHealth, 100);
    EXPECT_NEAR(deco.TiempoLaserAcumulado(), 0.5f, 1e-3f);
    // Fifty frames of beam leave a single visual, so the instance is reused instead of being
    // created each frame.
    ASSERT_EQ(contar("Rayo"), 1);
    const engine::Transform& rayo = w.laserVisualInstance->transform();
    // The face is at 3 - 0.5 = 2.5 and the muzzle at z 0. The shield ends at 0.8, so counting it
    // would have cut the beam short there.
    EXPECT_NEAR(rayo.localScale().z, 2.5f, 1e-3f);  // from the muzzle to the decoration's face
    EXPECT_NEAR(rayo.forward().z, 1.0f, 1e-4f);

    GameInput::SetFireHeld(false);
    stepFrames(2);
    EXPECT_EQ(contar("Rayo"), 0);
}

TEST_F(WeaponMeleeLaserTest, MarigoldDamageEarnsOneSpectralMagazine) {
    auto d = rifle();
    d->esBalaCempasuchil = true;
    d->dañoRequeridoParaEspectro = 75;
    d->magSize = 4;
    d->reloadTime = 0.1f;
    d->dañoBalaEspectro = 7;
    d->prefabBalaEspectro = &plantillaBala();
    Scr_WeaponController& w = crearArma(d);

    // The total goes 30, 60, 90. Passing 75 earns the magazine and carries the remaining 15 over.
    w.RegistrarDañoCempasuchil(0, 30);
    w.RegistrarDañoCempasuchil(0, 30);
    EXPECT_FALSE(w.proximoCargadorEspectral[0]);
    w.RegistrarDañoCempasuchil(0, 30);
    EXPECT_TRUE(w.proximoCargadorEspectral[0]);
    EXPECT_EQ(w.dañoAcumuladoCempasuchil[0], 15.0f);
    // 15 + 200 = 215 holds two thresholds, and 215 - 150 leaves 65. The second one is spent
    // without a second magazine, since the reward is a flag and not a count.
    w.RegistrarDañoCempasuchil(0, 200);  // several thresholds at once: still one magazine
    EXPECT_EQ(w.dañoAcumuladoCempasuchil[0], 65.0f);
    w.RegistrarDañoCempasuchil(2, 30);  // not a profile

    w.startRoutine(w.Reload(0));
    // The reload turns the earned flag into the active one, and 0.2 s covers its 0.1 s.
    stepSeconds(0.2);
    EXPECT_TRUE(w.cargadorEspectralActivo[0]);
    EXPECT_FALSE(w.proximoCargadorEspectral[0]);
    w.RegistrarDañoCempasuchil(0, 100);  // nothing builds up during a spectral magazine
    EXPECT_EQ(w.dañoAcumuladoCempasuchil[0], 65.0f);

    GameInput::SetFireHeld(true);
    stepFrames(1);
    ASSERT_EQ(balas().size(), 2u);
    // The order of the two bullets is not relied on, so they are told apart by their flag.
    Scr_Bullet* espectral = balas()[0]->esBalaEspectral ? balas()[0] : balas()[1];
    Scr_Bullet* normal = balas()[0]->esBalaEspectral ? balas()[1] : balas()[0];
    EXPECT_TRUE(espectral->esBalaEspectral);
    EXPECT_EQ(espectral->damage, 7);
    EXPECT_FALSE(normal->esBalaEspectral);
    const glm::vec3 separacion = espectral->transform().position() - normal->transform().position();
    EXPECT_NEAR(separacion.x, -0.35f, 1e-4f);
    EXPECT_NEAR(separacion.z, 0.0f, 1e-4f);
    // The id is kept because the bullet is destroyed during the steps below, after which its
    // pointer must not be used.
    const engine::ObjectId idEspectral = espectral->gameObject().id();
    GameInput::SetFireHeld(false);
    // Still there after 1.1 s and gone 0.2 s later, which brackets the spectral bullet's life at
    // about 1.2 s.
    stepSeconds(1.1);
    bool vive = false;
    for (Scr_Bullet* b : balas()) vive = vive || b->gameObject().id() == idEspectral;
    EXPECT_TRUE(vive);
    stepSeconds(0.2);
    for (Scr_Bullet* b : balas()) EXPECT_NE(b->gameObject().id(), idEspectral);

    // The reload after it gives a plain magazine again.
    w.currentMag(0);
    // The earned flag was used up by the first reload, and the total stands at 65 of 75, so there
    // is nothing spectral left to load.
    w.startRoutine(w.Reload(0));
    stepSeconds(0.2);
    EXPECT_FALSE(w.cargadorEspectralActivo[0]);
}

// Puts the weapon on an object with an NPC brain and gives it a target with a set velocity, so the
// lead can be worked out from distance, bullet speed and target speed.
class WeaponNpcAimTest : public WeaponMeleeLaserTest {
protected:
    Scr_WeaponController& armaDeNpc(float bulletForce) {
        engine::GameObject& npc = engine::GameObject::create("Cerebro");
        npc.addComponent<Scr_NpcBrain>().npcClass = NPC_Class::Zombie;
        auto d = rifle();
        d->bulletForce = bulletForce;
        return crearArma(d, &npc);
    }
    engine::GameObject& blanco(const glm::vec3& pos, const glm::vec3& velocidad) {
        engine::GameObject& o = engine::GameObject::create("Blanco");
        o.transform().setPosition(pos);
        // Kinematic: it reports its velocity but stays put, so its distance stays as set.
        engine::RigidBody& rb = o.addComponent<engine::RigidBody>();
        rb.isKinematic = true;
        rb.velocity = velocidad;
        return o;
    }
    // Tracks the target for `segundos`, as the NPC brain does every frame.
    void seguir(Scr_WeaponController& w, engine::GameObject& b, double segundos) {
        // The cast drops any fraction of a frame. The target is passed again before each step
        // because the weapon smooths its velocity over successive updates, so a short run gives a
        // smaller lead.
        for (int i = 0; i < static_cast<int>(segundos / kDt); ++i) {
            w.ActualizarObjetivoIA(&b.transform());
            stepFrames(1);
        }
    }
};

TEST_F(WeaponNpcAimTest, LeadsAMovingTargetByTheBulletsTravelTime) {
    Scr_WeaponController& w = armaDeNpc(50);
    engine::GameObject& b = blanco({0, 0, 20}, {5, 0, 0});
    seguir(w, b, 2.0);
    const glm::vec3 punto = w.ObtenerPuntoDeImpacto(&b.transform());
    // With no collider on the target, the aim point is its origin raised by 1.
    EXPECT_NEAR(punto.y, b.transform().position().y + 1.0f, 1e-5f);
    const glm::vec3 mira = w.CalcularPuntoDeMiraIA(&b.transform());
    // A bullet at 50 covers the 20 units in 0.4 s, in which a target at 5 a second moves 2. The
    // tolerance leaves room for the smoothing.
    EXPECT_NEAR(mira.x - punto.x, 2.0f, 0.05f);
    EXPECT_NEAR(mira.z, punto.z, 1e-4f);
}

TEST_F(WeaponNpcAimTest, NoLeadForSlowBulletsStillTargetsOrAClearedTarget) {
    struct Case {
        float fuerza;
        glm::vec3 velocidad;
    };
    // At speed 0.01 the flight would take 2000 s and the lead would be 10000 units, so such a
    // bullet gets no lead at all. The second case has a fast bullet but no movement to lead.
    for (const Case& c : {Case{0.01f, {5, 0, 0}}, Case{50, {0, 0, 0}}}) {
        Scr_WeaponController& w = armaDeNpc(c.fuerza);
        engine::GameObject& b = blanco({0, 0, 20}, c.velocidad);
        seguir(w, b, 1.0);
        const glm::vec3 punto = w.ObtenerPuntoDeImpacto(&b.transform());
        const glm::vec3 mira = w.CalcularPuntoDeMiraIA(&b.transform());
        EXPECT_NEAR(glm::distance(mira, punto), 0.0f, 1e-5f);
    }
    Scr_WeaponController& w = armaDeNpc(50);
    engine::GameObject& b = blanco({0, 0, 20}, {5, 0, 0});
    seguir(w, b, 1.0);
    // Makes sure a velocity has built up, as clearing it would otherwise prove nothing.
    ASSERT_GT(glm::length(w.velocidadObjetivoSuavizada), 4.0f);
    w.ActualizarObjetivoIA(nullptr);
    EXPECT_EQ(w.velocidadObjetivoSuavizada, glm::vec3(0.0f));
    EXPECT_FALSE(w.npcAimTarget);
}

TEST_F(WeaponNpcAimTest, TheNpcTriggerFiresAHomingShotAtTheTargetWithinTheFireRate) {
    Scr_WeaponController& w = armaDeNpc(50);
    engine::GameObject& b = blanco({0, 0, 20}, {0, 0, 0});
    // With a collider the aim point is its centre, here y 0.5, and not the origin raised by 1. The
    // expected direction below is built from that point.
    b.addComponent<engine::BoxCollider>().setCenter({0, 0.5f, 0});
    w.ActualizarObjetivoIA(&b.transform());
    GameInput::SetFireHeld(true);  // the player's input does not drive an NPC's weapon
    stepFrames(5);
    EXPECT_TRUE(balas().empty());
    w.NpcDisparar();
    w.NpcDisparar();  // within the fire rate: refused
    ASSERT_EQ(balas().size(), 1u);
    Scr_Bullet* bala = balas()[0];
    EXPECT_EQ(bala->ownerClass, NPC_Class::Zombie);
    EXPECT_EQ(bala->magnetTarget.get(), &b.transform());
    EXPECT_EQ(bala->magnetismo, w.magnetismoIA);
    const glm::vec3 v = bala->getComponent<engine::RigidBody>()->velocity;
    const glm::vec3 esperada = glm::normalize(glm::vec3(0, 0.5f, 20) - w.objetoSpawn->position());
    // The dot product of two unit vectors is 1 when they point the same way, so the bullet's speed
    // plays no part.
    EXPECT_NEAR(glm::dot(glm::normalize(v), esperada), 1.0f, 1e-5f);
}

}  // namespace
