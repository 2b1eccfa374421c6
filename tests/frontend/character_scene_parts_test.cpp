// The character scene's smaller parts: the turning sky, the numbered cues, the drag that turns the
// display model, the touch zone, and the diagnostic that logs tagged objects.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <memory>

#include "engine/audio/audio_source.h"
#include "engine/fx/material.h"
#include "engine/fx/render_settings.h"
#include "engine/input/input.h"
#include "frontend/AreaMovimiento.h"
#include "frontend/CharacterViewer.h"
#include "frontend/ClassSetup.h"
#include "frontend/SkyBoxController.h"
#include "frontend/audioControler.h"
#include "frontend/frontend_fixture.h"

namespace {

using PartsTest = frontend_test::FrontendTest;

// The turn about y in degrees. GLM takes this angle from an arcsine, so it only covers -90 to 90;
// the tests here stay within a few degrees of zero.
float yaw(const engine::Transform& t) { return glm::degrees(glm::eulerAngles(t.rotation()).y); }

TEST_F(PartsTest, TheSkyTurnsACopyOfItsMaterialAndWrapsPast360) {
    auto cielo = std::make_shared<engine::Material>("Cielo");
    cielo->setFloat("_Rotation", 359.5f);
    engine::RenderSettings::setSkybox(cielo);
    SkyBoxController& s = engine::GameObject::create("Cielo").addComponent<SkyBoxController>();
    // Checked before any frame is stepped: the copy is already in place once the component has
    // been added.
    ASSERT_NE(engine::RenderSettings::skybox(), cielo);
    EXPECT_EQ(engine::RenderSettings::skybox()->name, "Cielo (Runtime Instance)");
    // Four frames of 0.25 s make one second, in which the sky turns one degree: 359.5 + 1 = 360.5,
    // which wraps to 0.5.
    setFrameTime(0.25);
    stepFrames(4);
    EXPECT_NEAR(s.currentRotation, 0.5f, 1e-4f);
    EXPECT_NEAR(engine::RenderSettings::skybox()->getFloat("_Rotation"), 0.5f, 1e-4f);
    EXPECT_EQ(cielo->getFloat("_Rotation"), 359.5f) << "the shared material is left alone";
}

TEST_F(PartsTest, WithoutASkyOrItsRotationTheSkyControllerSwitchesItselfOff) {
    SkyBoxController& sinCielo = engine::GameObject::create("A").addComponent<SkyBoxController>();
    EXPECT_FALSE(sinCielo.enabled());
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "[SkyboxRotator]"));
    // Without this the next check could match the warning from the first controller, as both carry
    // the same tag.
    log().clear();
    auto plano = std::make_shared<engine::Material>("Plano");
    engine::RenderSettings::setSkybox(plano);
    SkyBoxController& sinPropiedad = engine::GameObject::create("B").addComponent<SkyBoxController>();
    EXPECT_FALSE(sinPropiedad.enabled());
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "[SkyboxRotator] El material de cielo 'Plano'"));
    EXPECT_TRUE(log().contains("_Rotation"));
    // The same material is still in place, so a controller that switches itself off has not
    // installed a copy.
    EXPECT_EQ(engine::RenderSettings::skybox(), plano);

    // A colour of that name is not the float the sky turns by.
    log().clear();
    auto tintado = std::make_shared<engine::Material>("Tintado");
    tintado->setColor("_Rotation", engine::Color::red());
    engine::RenderSettings::setSkybox(tintado);
    SkyBoxController& conColor = engine::GameObject::create("C").addComponent<SkyBoxController>();
    EXPECT_FALSE(conColor.enabled());
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "[SkyboxRotator] El material de cielo 'Tintado'"));
    EXPECT_EQ(engine::RenderSettings::skybox(), tintado);
}

TEST_F(PartsTest, ACueOutOfRangeOrWithoutASourceIsReportedWithItsNumber) {
    audioControler& a = engine::GameObject::create("Cues").addComponent<audioControler>();
    for (int i = 0; i < 3; ++i) {
        engine::AudioSource& s = content::Elemento("Cue").addComponent<engine::AudioSource>();
        s.playOnAwake = false;
        // Five seconds is far longer than the test runs, so a cue that is silent at the end was
        // stopped and did not simply finish.
        s.clip = engine::AudioClip::create("cue", 5);
        // Slot 1 is left empty on purpose: an index within range but with no source gets the same
        // warning as one out of range.
        a.audioSources.emplace_back(i == 1 ? nullptr : &s);
    }
    a.audioCall(5);
    EXPECT_TRUE(
        log().contains(engine::LogLevel::Warning, "[audioControler] Índice 5 fuera de rango o sin asignar."));
    a.audioCall(1);
    EXPECT_TRUE(
        log().contains(engine::LogLevel::Warning, "[audioControler] Índice 1 fuera de rango o sin asignar."));
    a.audioCall(-1);
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning,
                               "[audioControler] Índice -1 fuera de rango o sin asignar."));
    a.audioCall(2);
    // Copied out of the list because the controller that holds the list is about to be destroyed.
    // The source lives on an object of its own, so its silence afterwards comes from the
    // controller stopping it.
    const engine::Ref<engine::AudioSource> sonando = a.audioSources[2];
    EXPECT_TRUE(sonando->isPlaying());
    // Leaving the scene silences the cues.
    engine::destroy(a.gameObject());
    stepFrames(1);
    EXPECT_FALSE(sonando->isPlaying());
}

TEST_F(PartsTest, AMouseDragTurnsTheViewerAboutItsUpAxisAgainstThePointer) {
    CharacterViewer& v = engine::GameObject::create("Visor").addComponent<CharacterViewer>();
    v.speed = 30;
    engine::ScriptedInput& in = engine::Input::device();
    in.setMousePosition({100, 50});
    stepFrames(1);
    in.pressMouseButton(0);
    // This frame lets the viewer take x = 100 as the start of the drag before the pointer moves.
    stepFrames(1);
    in.setMousePosition({110, 50});
    stepFrames(1);
    // -(110 - 100) px * 30 * 1/60 s = -5 degrees.
    EXPECT_NEAR(yaw(v.transform()), -5, 1e-3);
    in.releaseMouseButton(0);
    stepFrames(1);
    // Were the drag still on, these 90 px would turn the model by another -45 degrees.
    in.setMousePosition({200, 50});
    stepFrames(1);
    EXPECT_NEAR(yaw(v.transform()), -5, 1e-3) << "released: no more turning";
    EXPECT_FALSE(v.isRotating);

    in.touchBegin(3, {300, 10});
    stepFrames(1);
    // Six pixels to the left turn it the other way: 6 * 30 / 60 = +3 degrees, from -5 to -2. The
    // finger id is 3, so the drag can't depend on the id being 0.
    in.touchMove(3, {294, 10});
    stepFrames(1);
    EXPECT_NEAR(yaw(v.transform()), -2, 1e-3);
    in.touchEnd(3);
    stepFrames(1);
    EXPECT_FALSE(v.isRotating);
}

TEST_F(PartsTest, TheTouchZoneTurnsItsTargetOnlyWhilePressed) {
    engine::GameObject& modelo = engine::GameObject::create("Modelo");
    AreaMovimiento& zona = content::Elemento("Zona").addComponent<AreaMovimiento>();
    zona.characterViewer = &modelo.transform();
    engine::ScriptedInput& in = engine::Input::device();
    stepFrames(1);
    // With the zone pressed this would turn the model by about -3.3 degrees.
    in.addMouseMotion({10, 0});
    stepFrames(1);
    EXPECT_NEAR(yaw(modelo.transform()), 0, 1e-4);
    // The handlers are called directly with empty event data, so neither an event system nor the
    // pointer's position matters here.
    zona.onPointerDown({});
    in.addMouseMotion({3, 0});
    stepFrames(1);
    // -(3 px * 0.1 axis units per px * 200) * 1/60 s = -1 degree.
    EXPECT_NEAR(yaw(modelo.transform()), -1, 1e-3);
    zona.onPointerUp({});
    in.addMouseMotion({3, 0});
    stepFrames(1);
    EXPECT_NEAR(yaw(modelo.transform()), -1, 1e-3);
}

TEST_F(PartsTest, TheDiagnosticLogsTheFirstTaggedObjectUnderEachButtonInactiveOnesIncluded) {
    content::ConReferencias<ClassSetup>("Diagnostico", [](ClassSetup& c) {
        engine::GameObject& b1 = content::Elemento("Boton1");
        // Two levels below the button, whereas "Despues" is a direct child created later. Finding
        // this one first shows that the search goes down each branch before moving on to the next
        // sibling.
        engine::GameObject& oculto = content::Elemento("Oculto", &content::Elemento("Medio", &b1));
        oculto.tag = "MiTag";
        oculto.setActive(false);
        content::Elemento("Despues", &b1).tag = "MiTag";
        engine::GameObject& b2 = content::Elemento("Boton2");
        // The second button has nothing tagged under it and the third entry is empty. Both must
        // pass without a line of their own, which is why the count is exactly 1.
        c.characterButtons = {&b1, &b2, nullptr};
    });
    stepFrames(1);
    EXPECT_EQ(log().count("Encontrado: "), 1);
    EXPECT_TRUE(log().contains(engine::LogLevel::Info, "Encontrado: Oculto"));
}

}  // namespace
