/*
 * Flies the garlic drone through the ability slots of a spawned player and checks what the
 * character loses during the flight and gets back after it. SetUp must build the drone template
 * before configure hands it, with a launch point, to the abilities. The flights end by key,
 * lifetime, damage to the player, damage to the drone or its destruction, and esperaPersonaje then
 * compares the character with the expected state. Other tests cover refused launches and the way
 * speed builds up.
 */
#include <gtest/gtest.h>

#include "abilities_fixture.h"
#include "combat/Scr_CameraThirdPerson.h"
#include "combat/Scr_GarlicDrone.h"
#include "combat/Scr_PlayerMovement.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/character_controller.h"
#include "engine/render/camera.h"

namespace {

using namespace combat_test;
using A = Abilities;
using engine::KeyCode;

class DroneTest : public AbilitiesTest {
protected:
    void SetUp() override {
        // Flights start with a locked cursor, so the test that frees it really changes something.
        engine::Cursor::setLockState(engine::CursorLockMode::Locked);
        plantilla = &engine::GameObject::createTemplate("Dron");
        plantilla->addComponent<engine::CharacterController>();
        Scr_GarlicDrone& d = plantilla->addComponent<Scr_GarlicDrone>();
        engine::AudioSource& muerte = plantilla->addComponent<engine::AudioSource>();
        d.audioSourceMuerte = &muerte;
        // The clip lasts half a second, hence the waits of 0.55 s between a drone's death and the
        // checks on the player.
        d.sonidoMuerte = engine::AudioClip::create("muerte", 0.5f);
        plantilla->addComponent<Scr_WeaponController>();
    }
    void configure(Scr_Abilities& a) override {
        a.dronePrefab = plantilla;
        engine::GameObject& punto = engine::GameObject::create("Lanzamiento");
        punto.transform().setPosition({0, 3, 2});
        a.plantSpawnPoint = &punto.transform();
    }
    Scr_GarlicDrone* dron(const Luchador& l) { return l.slots->droneScriptActual.get(); }
    // One flag decides all six checks: in flight the movement, weapon, camera and ability keys are
    // off together, and afterwards all are back. The template gets no camera here, so no main
    // camera is expected in flight.
    void esperaPersonaje(const Luchador& l, bool enVuelo) {
        EXPECT_EQ(l.slots->dronAjoActivo, enVuelo);
        EXPECT_EQ(l.p.movement->enabled(), !enVuelo);
        EXPECT_EQ(l.weapon->enabled(), !enVuelo);
        EXPECT_EQ(l.p.camera->enabled(), !enVuelo);
        EXPECT_EQ(l.slots->puedeUsarHabilidades(), !enVuelo);
        EXPECT_EQ(engine::Camera::main() != nullptr, !enVuelo);
    }

    engine::GameObject* plantilla = nullptr;
};

TEST_F(DroneTest, ReturnKeyEndsTheFlightAfterTheDeathSound) {
    Luchador l = spawnPlayer({A::Dron_Ajo});
    l.slots->ActivarHabilidad(0);
    ASSERT_NE(dron(l), nullptr);
    esperaPersonaje(l, true);
    EXPECT_FLOAT_EQ(dron(l)->tiempoVidaRestante, 15.0f);
    EXPECT_EQ(l.slots->droneWeaponControllerActual->ownerStatsOverride.get(), l.p.stats);
    press(KeyCode::Alpha1);  // the keys are locked while it flies
    EXPECT_TRUE(l.slots->dronAjoActivo);

    press(KeyCode::LeftShift);
    EXPECT_TRUE(dron(l)->destruido);
    EXPECT_TRUE(l.slots->dronAjoActivo);  // the death sound plays first
    stepSeconds(0.55);
    esperaPersonaje(l, false);
    EXPECT_TRUE(cooling(0));
    // The cooldown was still running when the player came back, and must be over within these 20.1
    // s.
    stepSeconds(20.1);
    EXPECT_FALSE(cooling(0));
}

TEST_F(DroneTest, LifetimeRunsOutEvenWithTheCursorFree) {
    Luchador l = spawnPlayer({A::Dron_Ajo});
    // Set before the launch, so that this flight already starts with 2 s.
    l.slots->droneLifetime = 2;
    l.slots->ActivarHabilidad(0);
    engine::Cursor::setLockState(engine::CursorLockMode::None);
    stepSeconds(1.9);
    EXPECT_TRUE(l.slots->dronAjoActivo);
    // 1.9 + 0.7 = 2.6 s covers the 2 s of life, the 0.5 s death sound and a small margin.
    stepSeconds(0.7);
    esperaPersonaje(l, false);
}

TEST_F(DroneTest, DamageToThePlayerReturnsAtOnceButKeepsAnotherLockersKeyLock) {
    Luchador l = spawnPlayer({A::Dron_Ajo});
    l.slots->ActivarHabilidad(0);
    // A second reason now holds the keys. The drone's return may release only its own, so the
    // abilities stay locked until this one is released too.
    l.slots->bloqueoHabilidades.bloquear(MotivoDeBloqueo::EventoPostOleada);
    // A negative amount is damage. No frame is stepped before the checks, so the return has to
    // happen inside this call, without waiting for the death sound.
    l.p.stats->HealthPlayer(-1);
    EXPECT_FALSE(l.slots->dronAjoActivo);
    EXPECT_TRUE(l.p.movement->enabled());
    EXPECT_FALSE(l.slots->puedeUsarHabilidades());
    EXPECT_TRUE(cooling(0));
    l.slots->bloqueoHabilidades.liberar(MotivoDeBloqueo::EventoPostOleada);
    EXPECT_TRUE(l.slots->puedeUsarHabilidades());
}

TEST_F(DroneTest, DroneHealthAndDestructionEndTheFlight) {
    // Two slots with the same ability, since the first is cooling down when the second flight
    // starts.
    Luchador l = spawnPlayer({A::Dron_Ajo, A::Dron_Ajo});
    l.slots->ActivarHabilidad(0);
    stepFrames(1);  // its health is set when it starts
    // 49 points leave it flying and one more ends it, so the drone starts with 50.
    dron(l)->TakeDamage(49);
    EXPECT_FALSE(dron(l)->destruido);
    dron(l)->TakeDamage(1);
    stepSeconds(0.55);
    EXPECT_FALSE(l.slots->dronAjoActivo);

    l.slots->ActivarHabilidad(1);
    // The object goes without any damage or key, and the player must still get everything back,
    // with the cooldown started.
    engine::destroy(*l.slots->droneInstanceActual);
    stepFrames(1);
    esperaPersonaje(l, false);
    EXPECT_TRUE(cooling(1));
}

TEST_F(DroneTest, RefusedWithoutItsTemplateLaunchPointOrDroneAndForNpcs) {
    Luchador l = spawnPlayer({A::Dron_Ajo});
    const auto launch = l.slots->plantSpawnPoint;
    l.slots->plantSpawnPoint = nullptr;
    l.slots->ActivarHabilidad(0);
    // Put back so that the second refusal can come only from the template without a drone
    // component.
    l.slots->plantSpawnPoint = launch;
    engine::GameObject& sinDron = engine::GameObject::createTemplate("Vacio");
    l.slots->dronePrefab = &sinDron;
    l.slots->ActivarHabilidad(0);
    esperaPersonaje(l, false);
    EXPECT_FALSE(cooling(0));

    Scr_Abilities& npc = spawnNpc({A::Dron_Ajo});
    npc.UsarHabilidadIA(0);
    EXPECT_FALSE(npc.dronAjoActivo);
    EXPECT_EQ(npc.cooldownNPC[0], 0.0f);
}

// The ramp up takes 1.2 s: 0.6 s gives a factor of 0.5, and 1.3 s has reached the limit of 1. The
// ramp down is twice as fast, 0.5 after 0.3 s.
TEST_F(DroneTest, SpeedsRampUpAndClimbAndDescendCancel) {
    Luchador l = spawnPlayer({A::Dron_Ajo});
    l.slots->ActivarHabilidad(0);
    Scr_GarlicDrone& d = *dron(l);
    stepFrames(1);
    GameInput::SetMobileOverride(true);
    GameInput::SetMove(0, 1);
    // Climb and descend are held together, so the vertical factor stays at 0 and the height must
    // not change.
    GameInput::PressKey(KeyCode::Space);
    GameInput::PressKey(KeyCode::LeftControl);
    const glm::vec3 inicio = d.transform().position();
    stepSeconds(0.6);
    EXPECT_NEAR(d.factorAceleracionHorizontalActual, 0.5f, 0.03f);
    EXPECT_NEAR(d.factorAceleracionVerticalActual, 0.0f, 1e-6f);
    stepSeconds(0.7);
    EXPECT_FLOAT_EQ(d.factorAceleracionHorizontalActual, 1.0f);
    const glm::vec3 a = d.transform().position();
    stepSeconds(1);
    const glm::vec3 b = d.transform().position();
    EXPECT_NEAR(b.z - a.z, 6.0f, 0.2f);  // full speed
    EXPECT_NEAR(b.y, inicio.y, 1e-3f);

    GameInput::SetMove(0, 0);
    stepSeconds(0.3);
    EXPECT_NEAR(d.factorAceleracionHorizontalActual, 0.5f, 0.03f);
    const glm::vec3 c = d.transform().position();
    stepFrames(5);
    EXPECT_NEAR(glm::distance(c, d.transform().position()), 0.0f, 1e-4f);  // no input: no move
    // The override was set through static calls, not on an object of this test, so it is taken off
    // here.
    GameInput::ClearMobileOverride();
}

}  // namespace
