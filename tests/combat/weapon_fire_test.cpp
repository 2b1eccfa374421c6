// The weapon's trigger rules: fire modes and their timing, reloads, bursts, charged attacks, the aim of a
// shot and what stops a weapon from firing.
#include <gtest/gtest.h>

#include <set>

#include "ai/Scr_PotInteraction.h"
#include "data/GameState.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/math/rotation.h"
#include "engine/render/camera.h"
#include "weapon_fixture.h"

namespace {

using weapon_test::WeaponFixture;

// Drives a weapon frame by frame through scripted input and judges it by the bullets that appear,
// its magazine and its reload or charge state. A test adjusts the data from rifle(), passes it to
// crearArma, sets the input and steps in frames of 0.01 s. Held fire may be set directly between
// frames, but input that must register as an edge goes through apretar, soltar or apretarTecla,
// which act inside the next frame and so do nothing until it is stepped. Input and game flags are
// static, so loops that build a weapon per case reset them and destroy the weapon before the next
// one.
class WeaponFireTest : public WeaponFixture {
protected:
    // Steps `frames` frames and returns the game time of every frame in which a new bullet appeared.
    std::vector<double> disparos(int frames) {
        std::vector<double> out;
        for (int i = 0; i < frames; ++i) {
            // Single steps give each bullet the time of its own frame. Two bullets in one frame
            // add the same time twice, which esperarHuecos would see as a gap of zero.
            stepFrames(1);
            for (Scr_Bullet* b : balas())
                if (vistas_.insert(b->gameObject().id()).second) out.push_back(ahora());
        }
        return out;
    }
    int nuevasBalas(int frames) { return static_cast<int>(disparos(frames).size()); }
    // Takes the highest object id as the newest bullet. The result is null when no bullet is
    // alive, so callers first assert that a shot appeared.
    Scr_Bullet* ultimaBala() {
        Scr_Bullet* ultima = nullptr;
        for (Scr_Bullet* b : balas())
            if (!ultima || b->gameObject().id() > ultima->gameObject().id()) ultima = b;
        return ultima;
    }

    // Ids of the bullets already counted. The set lasts for the whole test, so a later call to
    // disparos reports new bullets only. A bullet fired during a plain stepFrames is still unseen
    // and counts in the next call if it is alive then.
    std::set<engine::ObjectId> vistas_;
};

// Every gap between two shots lies in [min, max).
void esperarHuecos(const std::vector<double>& t, double min, double max) {
    // With fewer shots the loop would prove little or nothing. A failed assertion leaves only this
    // function, so the caller still runs its cleanup.
    ASSERT_GE(t.size(), 5u);
    for (std::size_t i = 1; i < t.size(); ++i) {
        const double hueco = t[i] - t[i - 1];
        EXPECT_GE(hueco, min - 1e-6) << "shot " << i;
        EXPECT_LT(hueco, max) << "shot " << i;
    }
}

TEST_F(WeaponFireTest, HeldFireTimingByModeAndInputKind) {
    struct Case {
        const char* nombre;
        FireMode modo;
        bool continuoEnMovil;
        bool tactil;
        double min, max;  // bounds of every gap at dt 0.01 and fire rate 0.1
    };
    // Gaps come in whole frames, so 0.1 to 0.11 means 10 frames and 0.115 to 0.13 means 12. The
    // slower pace belongs to touch input with disparoContinuoEnMovil; the last row has the flag
    // too, but fires by mouse and keeps the plain rate.
    const Case cases[] = {
        {"automatica", FireMode::Automatico, false, true, 0.1, 0.11},
        {"automatica tactil continua", FireMode::Automatico, true, true, 0.115, 0.13},
        {"semi tactil continua", FireMode::SemiAutomatico, true, true, 0.115, 0.13},
        {"rafaga de 1 tactil continua", FireMode::Rafaga, true, true, 0.115, 0.13},
        {"automatica con raton", FireMode::Automatico, true, false, 0.1, 0.11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nombre);
        auto d = rifle();
        d->modoDeDisparo = c.modo;
        d->disparoContinuoEnMovil = c.continuoEnMovil;
        // A burst of one shot repeated every 0.1 s has the same nominal rate as the other modes,
        // so one pair of bounds serves them all.
        d->balasPorRafaga = 1;
        d->tiempoEntreRafagas = 0.1f;
        Scr_WeaponController& w = crearArma(d);
        if (c.tactil) {
            GameInput::SetFireHeld(true);
        } else {
            GameInput::SetMobileOverride(false);
            engine::Input::device().pressMouseButton(0);
        }
        esperarHuecos(disparos(200), c.min, c.max);
        if (!c.tactil) engine::Input::device().releaseMouseButton(0);
        GameInput::SetFireHeld(false);
        GameInput::ClearMobileOverride();
        engine::destroy(w.gameObject());
        stepFrames(1);
    }
}

TEST_F(WeaponFireTest, PressModesFireOncePerPress) {
    for (FireMode modo : {FireMode::SemiAutomatico, FireMode::Sniper}) {
        SCOPED_TRACE(static_cast<int>(modo));
        auto d = rifle();
        d->modoDeDisparo = modo;
        d->disparoContinuoEnMovil = modo == FireMode::Sniper;  // a sniper ignores it
        Scr_WeaponController& w = crearArma(d);
        apretar();
        // 100 frames are 1 s, room for ten shots at this fire rate, so a single bullet shows that
        // holding does not repeat.
        EXPECT_EQ(nuevasBalas(100), 1);
        soltar();
        stepFrames(2);
        apretar();
        EXPECT_EQ(nuevasBalas(5), 1);
        // Both actions are queued for the same frame, about 0.05 s after the last shot. The three
        // frames watched end before the 0.1 s gap is over.
        soltar();
        apretar();  // within the fire-rate gap: refused
        EXPECT_EQ(nuevasBalas(3), 0);
        soltar();
        stepFrames(1);
        engine::destroy(w.gameObject());
        stepFrames(1);
    }
}

TEST_F(WeaponFireTest, TheReloadStartsInTheFrameTheMagazineEmpties) {
    auto d = rifle();
    d->magSize = 3;
    d->reloadTime = 0.5f;
    Scr_WeaponController& w = crearArma(d);
    GameInput::SetFireHeld(true);
    int disparadas = 0;
    // Stepping one frame at a time stops the loop in the very frame the magazine reaches zero, so
    // the checks below see the reload already running. The limit of 100 frames ends the loop if
    // the weapon never fires.
    for (int frame = 0; frame < 100 && w.currentMag() > 0; ++frame) disparadas += nuevasBalas(1);
    EXPECT_EQ(disparadas, 3);
    EXPECT_EQ(w.currentMag(), 0);
    EXPECT_TRUE(w.isReloading());
    EXPECT_TRUE(w.isReloadingPerfil[0]);
    const double inicio = ahora();
    // 45 frames cover 0.45 s of the 0.5 s reload, which leaves its end for stepUntil to find.
    EXPECT_EQ(nuevasBalas(45), 0);  // nothing fires while the active profile reloads
    ASSERT_TRUE(stepUntil([&] { return !w.isReloading(); }));
    // The end of the reload is seen only at a frame boundary, hence the tolerance of one frame.
    EXPECT_NEAR(ahora() - inicio, 0.5, kDt + 1e-6);
    EXPECT_EQ(w.currentMag(), 3);
    stepFrames(1);
    EXPECT_EQ(w.currentMag(), 2);  // the held trigger fires again at once
}

TEST_F(WeaponFireTest, SwitchingTheWeaponOffCancelsItsReloadAndKeepsTheMagazine) {
    for (bool porObjeto : {false, true}) {
        SCOPED_TRACE(porObjeto ? "object deactivated" : "component disabled");
        auto d = rifle();
        d->magSize = 3;
        d->reloadTime = 0.5f;
        Scr_WeaponController& w = crearArma(d);
        // One round of three leaves the reload something to fill, so the count shows later whether
        // it went through.
        w.currentMag(1);
        apretarTecla(engine::KeyCode::R);
        stepFrames(2);
        ASSERT_TRUE(w.isReloading());
        auto apagar = [&](bool encendida) {
            if (porObjeto)
                w.gameObject().setActive(encendida);
            else
                w.setEnabled(encendida);
        };
        apagar(false);
        EXPECT_FALSE(w.isReloading());
        // Twice the reload time: a reload that was only paused or still running would have brought
        // the magazine to 3.
        stepSeconds(1);
        EXPECT_EQ(w.currentMag(), 1);
        apagar(true);
        EXPECT_FALSE(w.isReloading());
        // Back on, it fires and reloads as ever.
        GameInput::SetFireHeld(true);
        // This shot spends the last round, and that starts the automatic reload expected below.
        EXPECT_EQ(nuevasBalas(1), 1);
        GameInput::SetFireHeld(false);
        EXPECT_TRUE(w.isReloading());
        ASSERT_TRUE(stepUntil([&] { return !w.isReloading(); }));
        EXPECT_EQ(w.currentMag(), 3);
        engine::destroy(w.gameObject());
        stepFrames(1);
    }
}

TEST_F(WeaponFireTest, NoAutoReloadStaysEmpty) {
    auto d = rifle();
    d->magSize = 2;
    d->noAutoReload = true;
    Scr_WeaponController& w = crearArma(d);
    GameInput::SetFireHeld(true);
    // One second would fit ten shots at this rate; the magazine of 2 is what ends the fire.
    EXPECT_EQ(nuevasBalas(100), 2);
    EXPECT_FALSE(w.isReloading());
    GameInput::SetFireHeld(false);
    // Neither the reload key nor a new press on the empty magazine may start a reload when
    // noAutoReload is set.
    apretarTecla(engine::KeyCode::R);
    stepFrames(2);
    apretar();
    stepFrames(2);
    EXPECT_FALSE(w.isReloading());
    EXPECT_EQ(w.currentMag(), 0);
}

TEST_F(WeaponFireTest, ReloadKeyGates) {
    struct Case {
        const char* nombre;
        int mag;
        bool reservaLimitada;
        int reserva;
        WeaponType tipo;
        bool pausa, panel, derrota;
        bool recarga;
    };
    // The reserve counts only when it is limited: the first row reloads with a reserve of 0, the
    // third does not. An open pot panel and the defeat screen leave the key working, although both
    // hold the trigger; a pause blocks it.
    const Case cases[] = {
        {"medio cargador", 5, false, 0, WeaponType::Weapon, false, false, false, true},
        {"lleno", 10, false, 0, WeaponType::Weapon, false, false, false, false},
        {"sin reserva", 5, true, 0, WeaponType::Weapon, false, false, false, false},
        {"con reserva", 5, true, 1, WeaponType::Weapon, false, false, false, true},
        {"laser", 5, false, 0, WeaponType::Laser, false, false, false, false},
        {"en pausa", 5, false, 0, WeaponType::Weapon, true, false, false, false},
        {"panel de maceta", 5, false, 0, WeaponType::Weapon, false, true, false, true},
        {"derrota", 5, false, 0, WeaponType::Weapon, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nombre);
        auto d = rifle();
        d->magSize = 10;
        d->tipoDeArma = c.tipo;
        d->hasLimitedReserve = c.reservaLimitada;
        Scr_WeaponController& w = crearArma(d);
        w.currentMag(c.mag);
        w.currentReserve(c.reserva);
        GameState::isPaused = c.pausa;
        Scr_PotInteraction::panelIsOpen = c.panel;
        GameState::pantallaDerrota = c.derrota;
        apretarTecla(engine::KeyCode::R);
        // One frame is enough to start a reload and far too short to finish the 1 s it takes.
        stepFrames(1);
        EXPECT_EQ(w.isReloading(), c.recarga);
        GameState::isPaused = Scr_PotInteraction::panelIsOpen = GameState::pantallaDerrota = false;
        engine::destroy(w.gameObject());
        stepFrames(1);
    }
}

TEST_F(WeaponFireTest, InfiniteAmmunitionNeverEmptiesNorReloads) {
    auto d = rifle();
    d->magSize = 2;
    d->municionInfinita = true;
    Scr_WeaponController& w = crearArma(d);
    GameInput::SetFireHeld(true);
    // 100 frames allow about ten shots; nine leaves room for where the first one falls. A magazine
    // of 2 would have run dry on the second shot.
    EXPECT_GE(nuevasBalas(100), 9);
    EXPECT_EQ(w.currentMag(), 2);
    EXPECT_FALSE(w.isReloading());
}

TEST_F(WeaponFireTest, BurstWithAShortMagazineSkipsTheMissingShotWithoutWaiting) {
    auto d = rifle();
    d->modoDeDisparo = FireMode::Rafaga;
    d->balasPorRafaga = 3;
    d->tiempoEntreRafagas = 0.5f;
    d->magSize = 2;
    d->reloadTime = 1.0f;
    Scr_WeaponController& w = crearArma(d);
    apretar();
    // 30 frames are 0.3 s, well past the moment a third shot would be due at the 0.05 s spacing,
    // yet still inside the 0.5 s of tiempoEntreRafagas.
    const std::vector<double> t = disparos(30);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_NEAR(t[1] - t[0], 0.05, 1e-6);
    EXPECT_EQ(w.currentMag(), 0);
    EXPECT_FALSE(w.isReloading());
    // The next trigger after the fire-rate gap reloads instead of bursting.
    soltar();
    stepFrames(1);
    apretar();
    // The press comes about 0.3 s after the burst, so an empty magazine reloads once the fire rate
    // of 0.1 s has passed and does not wait out tiempoEntreRafagas.
    stepFrames(1);
    EXPECT_TRUE(w.isReloading());
    EXPECT_EQ(nuevasBalas(10), 0);
}

TEST_F(WeaponFireTest, ABurstStopsWhenAnAbilityLocksShooting) {
    auto d = rifle();
    d->modoDeDisparo = FireMode::Rafaga;
    d->balasPorRafaga = 5;
    d->tiempoEntreRafagas = 0.5f;
    d->magSize = 10;
    Scr_WeaponController& w = crearArma(d);
    apretar();
    stepFrames(2);  // the burst's first shot
    ASSERT_EQ(w.currentMag(), 9);
    w.bloqueoDisparo.bloquear(MotivoDeBloqueo::Guisantralladora);
    // At 0.05 s per shot the four remaining shots would need 0.2 s, so these 0.4 s would show
    // them. The trigger is still held, which leaves the lock as the only thing stopping them.
    stepFrames(40);
    EXPECT_EQ(w.currentMag(), 9);
}

TEST_F(WeaponFireTest, ABurstStaysOnTheProfileItStartedWith) {
    auto d = rifle();
    d->esHibrida = true;
    d->modoDeDisparo = FireMode::Rafaga;
    d->balasPorRafaga = 4;
    d->tiempoEntreRafagas = 0.5f;
    d->magSize = 10;
    d->modoDeDisparo2 = FireMode::Automatico;
    d->magSize2 = 10;
    d->fireRate2 = 0.1f;
    d->prefabBullet2 = d->prefabBullet;
    Scr_WeaponController& w = crearArma(d);
    apretar();
    stepFrames(2);  // the burst's first shot
    GameInput::SetAimHeld(true);
    // Aiming selects the second profile, which is automatic. With fire still held it would shoot
    // from its own magazine and blur the counts.
    GameInput::SetFireHeld(false);
    stepFrames(30);
    // All four shots come from the first magazine, 10 - 4 = 6, although the aim changed after the
    // first one.
    EXPECT_EQ(w.currentMagArr[0], 6);
    EXPECT_EQ(w.currentMagArr[1], 10);
}

TEST_F(WeaponFireTest, ChargedShotDamageByPhase) {
    auto clipSemi = engine::AudioClip::create("semi", 10);
    auto clipLleno = engine::AudioClip::create("lleno", 10);
    struct Case {
        double segundos;
        int daño;
        int sonidos;
    };
    // The thresholds are 0.5 s and 1.0 s. A hold of 0.2 s stays in phase 0 and deals the plain
    // damage of 10, 0.7 s reaches the first phase with one sound, and 1.5 s passes both, so both
    // sounds are counted.
    const Case cases[] = {{0.2, 10, 0}, {0.7, 20, 1}, {1.5, 50, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.segundos);
        auto d = rifle();
        d->modoDeDisparo = FireMode::SemiAutomatico;
        d->tieneAtaqueCargado = true;
        d->tiempoFaseSemi = 0.5f;
        d->tiempoDeCarga = 1.0f;
        d->dañoSemiCargado = 20;
        d->dañoCargado = 50;
        d->sonidoFaseSemi = clipSemi;
        d->sonidoCargaCompleta = clipLleno;
        d->vfxCargaCompleta = &plantillaMarca("Carga");
        Scr_WeaponController& w = crearArma(d);
        engine::AudioSource& fuente = w.gameObject().addComponent<engine::AudioSource>();
        w.audioSource = &fuente;

        apretar();
        // No bullet may leave while the button is held. The division can truncate to one frame
        // less, which is harmless because the hold times lie well away from the thresholds.
        EXPECT_EQ(nuevasBalas(static_cast<int>(c.segundos / kDt)), 0);
        EXPECT_TRUE(w.isCharging);
        // The effect is there in every case, even for the 0.2 s hold that reaches no phase, and it
        // must be gone after the release.
        EXPECT_EQ(contar("Carga"), 1);
        EXPECT_EQ(fuente.oneShotsPlaying(), c.sonidos);
        soltar();
        ASSERT_EQ(nuevasBalas(2), 1);
        EXPECT_EQ(ultimaBala()->damage, c.daño);
        EXPECT_FALSE(w.isCharging);
        EXPECT_EQ(w.chargePhase, 0);
        EXPECT_EQ(contar("Carga"), 0);
        engine::destroy(w.gameObject());
        stepFrames(1);
    }
}

TEST_F(WeaponFireTest, AChargeWithAnEmptyMagazineReloadsInstead) {
    auto d = rifle();
    d->modoDeDisparo = FireMode::Sniper;
    d->tieneAtaqueCargado = true;
    d->tiempoDeCarga = 0.3f;
    Scr_WeaponController& w = crearArma(d);
    w.currentMag(0);
    apretar();
    // The button stays down for these frames, so this also shows that a hold does not begin
    // charging during the reload.
    stepFrames(5);
    EXPECT_TRUE(w.isReloading());
    EXPECT_FALSE(w.isCharging);
}

TEST_F(WeaponFireTest, AFrameWithReleaseAndNewPressEndsTheCharge) {
    auto d = rifle();
    d->modoDeDisparo = FireMode::SemiAutomatico;
    d->tieneAtaqueCargado = true;
    d->tiempoFaseSemi = 0.2f;
    d->tiempoDeCarga = 0.4f;
    d->dañoCargado = 50;
    Scr_WeaponController& w = crearArma(d);
    apretar();
    stepSeconds(0.5);
    ASSERT_EQ(w.chargePhase, 2);
    // Both calls run within one frame, so the button reads as held before and after it. Only the
    // release edge tells the weapon that the charge has ended.
    enElProximoFrame([] {
        GameInput::SetFireHeld(false);
        GameInput::SetFireHeld(true);
    });
    ASSERT_EQ(nuevasBalas(1), 1);
    EXPECT_EQ(ultimaBala()->damage, 50);
    EXPECT_FALSE(w.isCharging);
}

TEST_F(WeaponFireTest, SwitchingProfileCancelsTheCharge) {
    auto d = rifle();
    d->esHibrida = true;
    d->modoDeDisparo = d->modoDeDisparo2 = FireMode::SemiAutomatico;
    d->tieneAtaqueCargado = d->tieneAtaqueCargado2 = true;
    d->tiempoFaseSemi = d->tiempoFaseSemi2 = 0.2f;
    d->tiempoDeCarga = d->tiempoDeCarga2 = 0.4f;
    d->magSize2 = 10;
    d->prefabBullet2 = d->prefabBullet;
    d->vfxCargaCompleta = &plantillaMarca("Carga");
    Scr_WeaponController& w = crearArma(d);
    apretar();
    // 0.3 s lies between the thresholds of 0.2 and 0.4 s, so the first profile is in phase 1. If
    // the switch kept that charge, the timer would read about 0.31 after the next frame.
    stepSeconds(0.3);
    ASSERT_EQ(w.chargePhase, 1);
    GameInput::SetAimHeld(true);
    stepFrames(1);
    // The hold goes on and starts a charge of its own on the aimed profile.
    EXPECT_LT(w.chargeTimer, 0.05f);
    EXPECT_EQ(w.chargePhase, 0);
    EXPECT_EQ(contar("Carga"), 0);
    soltar();
    ASSERT_EQ(nuevasBalas(2), 1);
    EXPECT_EQ(ultimaBala()->perfilIndexOrigen, 1);
    EXPECT_EQ(ultimaBala()->damage, 0);  // damage2: a release in phase 0 is a normal shot of profile 1
}

TEST_F(WeaponFireTest, TheMagazineNeverGoesBelowZero) {
    Scr_WeaponController& w = crearArma(rifle());
    w.currentMag(0);
    // Called directly, so the checks made on the way from the trigger cannot refuse the attack
    // first.
    w.PerformAttack(5);  // a charged release, say, whose magazine was emptied meanwhile
    EXPECT_EQ(w.currentMag(), 0);
    w.Shoot(5);
    EXPECT_EQ(w.currentMag(), 0);
}

TEST_F(WeaponFireTest, WithoutCameraOrTargetTheShotLeavesAlongTheMuzzle) {
    Scr_WeaponController& w = crearArma(rifle());
    // Turning +z by 90 degrees about y gives +x. The bulletForce of 50 from rifle() then shows up
    // as a velocity of 50 along x.
    w.objetoSpawn->setRotation(engine::eulerToQuat(glm::vec3(0, 90, 0)));  // facing +x
    GameInput::SetFireHeld(true);
    ASSERT_EQ(nuevasBalas(1), 1);
    engine::RigidBody* rb = ultimaBala()->getComponent<engine::RigidBody>();
    EXPECT_NEAR(rb->velocity.x, 50.0f, 1e-3f);
    EXPECT_NEAR(rb->velocity.y, 0.0f, 1e-3f);
    EXPECT_NEAR(rb->velocity.z, 0.0f, 1e-3f);
    // The bullet's up axis points along the flight.
    const glm::vec3 arriba = ultimaBala()->transform().up();
    EXPECT_NEAR(arriba.x, 1.0f, 1e-4f);
}

TEST_F(WeaponFireTest, TheShotAimsWhereTheCentreOfTheViewMeetsTheWorld) {
    engine::GameObject& cam = engine::GameObject::create("Camara");
    cam.transform().setPosition(glm::vec3(0, 1, -2));
    engine::Camera& camara = cam.addComponent<engine::Camera>();
    Scr_WeaponController& w = crearArma(rifle());
    w.playerCamera = &camara;
    // The muzzle sits 0.5 to the right of the camera's centre line, so the shot has to turn inward
    // to meet the aimed point.
    w.objetoSpawn->setLocalPosition(glm::vec3(0.5f, 1, 0));

    GameInput::SetFireHeld(true);
    ASSERT_EQ(nuevasBalas(1), 1);
    // Nothing under the crosshair: toward the point 500 units along the centre ray.
    glm::vec3 v = ultimaBala()->getComponent<engine::RigidBody>()->velocity;
    // The camera stands at z = -2, so 500 units along its ray end at z = 498.
    const glm::vec3 haciaLejos = glm::normalize(glm::vec3(0, 1, 498) - glm::vec3(0.5f, 1, 0));
    EXPECT_NEAR(glm::dot(glm::normalize(v), haciaLejos), 1.0f, 1e-5f);

    engine::GameObject& muro = engine::GameObject::create("Muro");
    muro.transform().setPosition(glm::vec3(0, 1, 10));
    muro.addComponent<engine::BoxCollider>().setSize(glm::vec3(10, 10, 1));
    // Long enough for another shot with the wall in place. At 50 units per second the newest
    // bullet has not reached the wall yet, so its velocity is still the one it was fired with.
    stepSeconds(0.2);
    v = ultimaBala()->getComponent<engine::RigidBody>()->velocity;
    // The wall is 1 thick and centred at z = 10, so its near face is at 9.5. Flying straight ahead
    // would give a dot product of about 0.9986, outside the tolerance.
    const glm::vec3 haciaMuro = glm::normalize(glm::vec3(0, 1, 9.5f) - glm::vec3(0.5f, 1, 0));
    EXPECT_NEAR(glm::dot(glm::normalize(v), haciaMuro), 1.0f, 1e-4f);
}

TEST_F(WeaponFireTest, TheCentreRayAndTheShotPassTheWieldersOwnBody) {
    // The camera sits behind the wielder, so the centre ray meets the wielder's own body first.
    engine::GameObject& cam = engine::GameObject::create("Camara");
    cam.transform().setPosition(glm::vec3(0, 0.5f, -3));
    engine::Camera& camara = cam.addComponent<engine::Camera>();
    Scr_PlayerStats& jugador = crearJugador(glm::vec3(0), NPC_Class::Plant, 100);
    // The weapon hangs on a child of the player, so its wielder has to be found further up the
    // hierarchy.
    engine::GameObject& mano = engine::GameObject::create("Mano");
    mano.transform().setParent(&jugador.transform(), false);
    Scr_WeaponController& w = crearArma(rifle(), &mano);
    w.playerCamera = &camara;
    Scr_BasicNPC& objetivo = crearNPC({0, 0.5f, 6}, NPC_Class::Zombie, 100);

    GameInput::SetFireHeld(true);
    ASSERT_EQ(nuevasBalas(1), 1);
    const glm::vec3 v = ultimaBala()->getComponent<engine::RigidBody>()->velocity;
    // The target's box is 1 deep and centred at z = 6, so the ray meets it at 5.5. The muzzle is
    // at height 1, above the ray, so the shot slopes down.
    const glm::vec3 haciaObjetivo = glm::normalize(glm::vec3(0, 0.5f, 5.5f) - glm::vec3(0, 1, 0));
    EXPECT_NEAR(glm::dot(glm::normalize(v), haciaObjetivo), 1.0f, 1e-4f);
    GameInput::SetFireHeld(false);
    // The 5.5 units take about 0.11 s at speed 50. Fire is released first so that exactly one hit
    // of 10 lands and the health ends at 90.
    stepSeconds(0.5);
    EXPECT_EQ(objetivo.currentHealth, 90);
    EXPECT_EQ(jugador.healthPlayer, 100);
}

TEST_F(WeaponFireTest, HeldBackWeaponsStillZoom) {
    engine::GameObject& cam = engine::GameObject::create("Camara");
    engine::Camera& camara = cam.addComponent<engine::Camera>();
    camara.fieldOfView = 60;
    for (int caso = 0; caso < 2; ++caso) {
        SCOPED_TRACE(caso);
        Scr_PlayerStats& jugador = crearJugador(glm::vec3(0), NPC_Class::Plant, 100);
        Scr_WeaponController& w = crearArma(rifle(), &jugador.gameObject());
        w.playerCamera = &camara;
        if (caso == 0) w.bloqueoDisparo.bloquear(MotivoDeBloqueo::Externo);
        stepFrames(1);
        if (caso == 1) jugador.HealthPlayer(-100);
        ASSERT_TRUE(caso == 0 || jugador.isDown());
        GameInput::SetFireHeld(true);
        GameInput::SetAimHeld(true);
        // These 20 frames serve both checks: two shots would have fitted into them, and the view
        // has to cover three quarters of its way from 60 to 40.
        EXPECT_EQ(nuevasBalas(20), 0);
        EXPECT_LT(camara.fieldOfView, 45.0f);  // heading for aimingFov 40
        GameInput::SetAimHeld(false);
        GameInput::SetFireHeld(false);
        // The zoom eases back over time, hence the long wait and the tolerance. The camera is
        // shared, so the second case also relies on starting from about 60.
        stepFrames(100);
        EXPECT_NEAR(camara.fieldOfView, 60.0f, 0.1f);
        engine::destroy(jugador.gameObject());
        stepFrames(1);
    }
}

TEST_F(WeaponFireTest, PausePanelAndDefeatHoldTheTrigger) {
    Scr_WeaponController& w = crearArma(rifle());
    GameInput::SetFireHeld(true);
    for (bool* bandera :
         {&GameState::isPaused, &Scr_PotInteraction::panelIsOpen, &GameState::pantallaDerrota}) {
        *bandera = true;
        // 20 frames would fit two shots. EXPECT lets the loop reach the line that clears the flag,
        // which is static and would otherwise stay set.
        EXPECT_EQ(nuevasBalas(20), 0);
        *bandera = false;
    }
    // The trigger was held all along, so fire resumes without a new press.
    EXPECT_GE(nuevasBalas(20), 1);
    EXPECT_LT(w.currentMag(), 1000);
}

TEST_F(WeaponFireTest, ShotSoundsSkipEmptyEntries) {
    auto d = rifle();
    d->fireSounds = {nullptr};
    d->tieneWhizzSounds = true;
    d->whizzSounds = {nullptr};
    Scr_WeaponController& w = crearArma(d);
    engine::AudioSource& fuente = w.gameObject().addComponent<engine::AudioSource>();
    w.audioSource = &fuente;
    GameInput::SetFireHeld(true);
    // The shot must still happen when its sound lists hold nothing but null; the checks below want
    // no sound and no warning.
    ASSERT_EQ(nuevasBalas(1), 1);
    EXPECT_EQ(fuente.oneShotsPlaying(), 0);
    EXPECT_EQ(log().count(engine::LogLevel::Warning), 0);

    auto e = rifle();
    e->fireSounds = {engine::AudioClip::create("pum", 5)};
    e->randomizarPitch = true;
    // Equal limits make the drawn pitch exactly 1.5, so a source left at that value would differ
    // clearly from the 0.8 set below.
    e->pitchMin = e->pitchMax = 1.5f;
    w.weaponData(e);
    fuente.pitch = 0.8f;
    stepSeconds(0.2);
    EXPECT_GE(fuente.oneShotsPlaying(), 1);
    EXPECT_EQ(fuente.pitch, 0.8f);  // the drawn pitch lasts only for the shot
}

TEST_F(WeaponFireTest, ShotAnimationTriggers) {
    Scr_WeaponController& w = crearArma(rifle());
    engine::Animator& anim = w.gameObject().addComponent<engine::Animator>();
    w.animator = &anim;
    GameInput::SetFireHeld(true);
    stepFrames(1);
    w.animacionDisparoBloqueada = true;
    // Ten frames at a fire rate of 0.1 s hold exactly one more shot, so each state of the flag
    // contributes one trigger.
    stepSeconds(0.1);
    std::vector<std::string> triggers;
    for (const engine::AnimatorCall& c : anim.calls())
        if (c.kind == engine::AnimatorCallKind::SetTrigger) triggers.push_back(c.name);
    EXPECT_EQ(triggers, (std::vector<std::string>{"Disparar", "DisparoGstrll"}));
}

TEST_F(WeaponFireTest, HybridProfilesKeepTheirOwnMagazines) {
    auto d = rifle();
    d->esHibrida = true;
    d->magSize = 5;
    d->magSize2 = 8;
    d->modoDeDisparo2 = FireMode::Automatico;
    d->fireRate2 = 0.1f;
    d->prefabBullet2 = d->prefabBullet;
    Scr_WeaponController& w = crearArma(d);
    GameInput::SetAimHeld(true);
    GameInput::SetFireHeld(true);
    // Shots 10 frames apart starting at once fit three times into 25 frames. They come out of the
    // second magazine, 8 - 3 = 5, while the first keeps its full 5.
    EXPECT_EQ(nuevasBalas(25), 3);
    EXPECT_EQ(w.currentMagArr[0], 5);
    EXPECT_EQ(w.currentMagArr[1], 5);
}

}  // namespace
