/*
 * Checks a decoration that counts hits and laser seconds separately, breaks once when either total
 * reaches its limit or an explosion strikes, and then leaves an effect or a sound behind. Most
 * tests build a decoration with maceta(), change its public settings, damage it and read the
 * getters. The rest write values on a template and look at the copy, to see what loading corrects.
 * Effects and sounds are found by searching the whole scene, so what an earlier step left alive is
 * counted too. Breaking shows at once, while removals and lifetimes need frames to be stepped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/math/rotation.h"
#include "match/Scr_Decorations.h"
#include "support/engine_fixture.h"

namespace {

// The searches here cover the whole scene and not one decoration. A test that makes several in a
// row has to clear them between cases or expect the sum.
class DecorationsTest : public testing_support::EngineTest {
protected:
    // Stands away from the origin and turned 90 degrees about Y, so an effect or a sound made at
    // the origin, or without the rotation, cannot pass for one placed on the decoration. Tests
    // that change nothing rely on the default limits of 5 hits and 3 s of laser.
    Scr_Decorations& maceta() {
        auto& o = engine::GameObject::create("Maceta");
        o.tag = "Decoracion";
        o.transform().setPosition({3, 0, 4});
        o.transform().setRotation(engine::eulerToQuat({0, 90, 0}));
        return o.addComponent<Scr_Decorations>();
    }
    // An effect template whose copies carry a tag that can be counted.
    engine::GameObject& efecto() {
        auto& tpl = engine::GameObject::createTemplate("Polvo");
        // The tests expect exactly one match after a break, so the tag search must find the copies
        // and leave the template out.
        tpl.tag = "Efecto";
        return tpl;
    }
    static std::size_t efectos() { return engine::Engine::get().findAllWithTag("Efecto").size(); }
    static std::vector<engine::AudioSource*> sonidos() { return engine::findAll<engine::AudioSource>(); }
    // A Ref turns false once its object is destroyed, so it can still be asked afterwards, when a
    // plain reference to the component would dangle.
    static bool viva(const engine::Ref<engine::GameObject>& o) { return static_cast<bool>(o); }
};

TEST_F(DecorationsTest, BreaksOnTheHitThatReachesTheCount) {
    struct Case {
        const char* name;
        std::vector<int> golpes;
        int recibidos;
        bool rota;
    };
    const Case cases[] = {
        {"cuatro golpes", {1, 1, 1, 1}, 4, false},
        {"el quinto rompe", {1, 1, 1, 1, 1}, 5, true},
        {"cinco de una vez", {5}, 5, true},
        {"golpes nulos y negativos no cuentan", {1, 1, 1, 1, 0, -3, 0}, 4, false},
        {"ni restan", {1, 1, 1, 1, -3, 1}, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scr_Decorations& d = maceta();
        // Taken before the hits, because d must not be used once a broken decoration has been
        // removed.
        engine::Ref<engine::GameObject> obj = &d.gameObject();
        for (int g : c.golpes) d.RecibirGolpe(g);
        // The getters are read before any frame runs: the break happens inside RecibirGolpe, and d
        // is still valid here. With the default count of 5, four hits leave 1 - 4/5 = 0.2 of the
        // life and five leave 0.
        EXPECT_EQ(d.GolpesRecibidos(), c.recibidos);
        EXPECT_EQ(d.EstaDestruida(), c.rota);
        EXPECT_FLOAT_EQ(d.PorcentajeVidaGolpes(), 1.0f - c.recibidos / 5.0f);
        stepFrames(1);
        EXPECT_EQ(viva(obj), !c.rota);  // removed by default, with no delay
        // A survivor is destroyed by hand, so that each case starts without the decoration of the
        // one before.
        if (obj) engine::destroy(*obj);
        stepFrames(1);
    }
}

TEST_F(DecorationsTest, LaserTimeAndHitsAreCountedApart) {
    Scr_Decorations& d = maceta();
    // Both totals stop just short of their limits: 4 of 5 hits and 2.5 of 3 s. If they shared one
    // measure, 4/5 + 2.5/3 would be about 1.63 and the decoration would already be broken.
    for (int i = 0; i < 4; ++i) d.RecibirGolpe(1);
    for (int i = 0; i < 5; ++i) d.RecibirDañoLaser(0.5f);  // 2.5 s of the 3
    EXPECT_FALSE(d.EstaDestruida());
    EXPECT_FLOAT_EQ(d.TiempoLaserAcumulado(), 2.5f);
    EXPECT_NEAR(d.PorcentajeVidaLaser(), 1 - 2.5f / 3, 1e-6f);
    EXPECT_NEAR(d.PorcentajeVidaGolpes(), 0.2f, 1e-6f);
    d.RecibirDañoLaser(0.5f);
    EXPECT_TRUE(d.EstaDestruida());
    EXPECT_EQ(d.GolpesRecibidos(), 4);

    // Frame by frame: three seconds of laser, and no less, break a fresh one.
    Scr_Decorations& e = maceta();
    // 180 calls of 1/60 s add up to 3 s, and the tolerance of one call absorbs the rounding of the
    // float sum. The cap of 1000 ends the loop if the decoration never breaks.
    int frames = 0;
    while (!e.EstaDestruida() && frames < 1000) {
        e.RecibirDañoLaser(1.0f / 60.0f);
        ++frames;
    }
    EXPECT_NEAR(frames, 180, 1);
}

TEST_F(DecorationsTest, BreakingLeavesAnEffectThenTheDecorationGoes) {
    Scr_Decorations& d = maceta();
    d.efectoDestruccion = &efecto();
    // The effect is given a longer life than the removal delay, so there is a moment when the
    // decoration has gone and the effect remains.
    d.tiempoVidaEfecto = 0.5f;
    d.retrasoDestruccionObjeto = 0.25f;
    engine::Ref<engine::GameObject> obj = &d.gameObject();

    d.DestruirPorExplosion();
    EXPECT_TRUE(d.EstaDestruida());
    const std::vector<engine::GameObject*> polvo = engine::Engine::get().findAllWithTag("Efecto");
    ASSERT_EQ(polvo.size(), 1u);
    EXPECT_EQ(polvo[0]->transform().position(), glm::vec3(3, 0, 4));
    // A quaternion and its negative are the same rotation, so the dot product of two equal ones is
    // 1 or -1. The absolute value accepts both.
    EXPECT_NEAR(std::abs(glm::dot(polvo[0]->transform().rotation(), obj->transform().rotation())), 1.0f,
                1e-5f);

    // Nothing after breaking: no second effect, no count, no earlier removal.
    d.DestruirPorExplosion();
    d.RecibirGolpe(1);
    d.RecibirDañoLaser(10);
    EXPECT_EQ(efectos(), 1u);
    EXPECT_EQ(d.GolpesRecibidos(), 0);
    EXPECT_FLOAT_EQ(d.TiempoLaserAcumulado(), 0);

    // Time since the break: at 0.2 s the 0.25 s delay is still running, at 0.3 s the object has
    // gone but the effect is there, and at 0.55 s the effect's 0.5 s are over too.
    stepSeconds(0.2);
    EXPECT_TRUE(viva(obj));
    stepSeconds(0.1);
    EXPECT_FALSE(viva(obj));
    EXPECT_EQ(efectos(), 1u);
    stepSeconds(0.25);
    EXPECT_EQ(efectos(), 0u);
}

TEST_F(DecorationsTest, KeptWhenToldToStay) {
    Scr_Decorations& d = maceta();
    d.destruirObjetoAlMorir = false;
    d.efectoDestruccion = &efecto();
    engine::Ref<engine::GameObject> obj = &d.gameObject();
    d.RecibirGolpe(5);
    stepSeconds(1);
    ASSERT_TRUE(viva(obj));
    EXPECT_TRUE(d.EstaDestruida());
    // All three ways of doing damage are tried on the broken object that stayed in the scene. The
    // count keeps the 5 that broke it.
    d.RecibirGolpe(1);
    d.RecibirDañoLaser(5);
    d.DestruirPorExplosion();
    EXPECT_EQ(d.GolpesRecibidos(), 5);
    EXPECT_EQ(efectos(), 1u);  // the first effect still has 2 s to live; no second one
    stepSeconds(5);
    EXPECT_TRUE(viva(obj));
}

TEST_F(DecorationsTest, SoundObjectPlaysWhereItBrokeAndLivesForTheClip) {
    auto mixer = engine::AudioMixer::create("Mezcla");
    auto grupo = mixer->addGroup("Efectos");
    struct Case {
        const char* name;
        float pitchMin, pitchMax;
        float distMin, distMax;
        float vida;  // clip length over the pitch (at least 0.01)
        // Maximum distance expected on the source: the authored one, or the minimum plus 0.01 when
        // both are equal, as 8 and 8 give 8.01.
        float maxEsperada;
    };
    // The clip lasts 1 s, so pitch 2 gives 1 / 2 = 0.5 s, and pitch 0 is divided as 0.01 and gives
    // 100 s. Equal pitch limits make the picked pitch predictable.
    const Case cases[] = {
        {"tono doble", 2, 2, 5, 50, 0.5f, 50},
        {"tono nulo", 0, 0, 5, 50, 100.0f, 50},
        {"distancias iguales", 1, 1, 8, 8, 1.0f, 8.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scr_Decorations& d = maceta();
        d.sonidosDestruccion = {engine::AudioClip::create("crack", 1.0f)};
        d.volumenSonidoDestruccion = 0.7f;
        d.outputMixerGroup = grupo;
        d.spatialBlend = 0.8f;
        d.pitchMinimo = c.pitchMin;
        d.pitchMaximo = c.pitchMax;
        d.rolloffSonido = engine::AudioRolloffMode::Logarithmic;
        d.distanciaMinima = c.distMin;
        d.distanciaMaxima = c.distMax;
        d.RecibirGolpe(5);

        const std::vector<engine::AudioSource*> fuentes = sonidos();
        // A single source in the scene also shows that the emitter of the previous case has gone.
        ASSERT_EQ(fuentes.size(), 1u);
        engine::AudioSource& s = *fuentes[0];
        engine::Ref<engine::GameObject> emisor = &s.gameObject();
        EXPECT_EQ(emisor->name, "SFX_crack");
        EXPECT_EQ(emisor->transform().position(), glm::vec3(3, 0, 4));
        EXPECT_TRUE(s.isPlaying());
        EXPECT_EQ(s.clip->name, "crack");
        EXPECT_FLOAT_EQ(s.volume, 0.7f);
        EXPECT_FLOAT_EQ(s.pitch, c.pitchMin);
        EXPECT_FLOAT_EQ(s.spatialBlend, 0.8f);
        EXPECT_EQ(s.outputMixerGroup, grupo);
        EXPECT_EQ(s.rolloffMode, engine::AudioRolloffMode::Logarithmic);
        EXPECT_FLOAT_EQ(s.minDistance, c.distMin);
        EXPECT_FLOAT_EQ(s.maxDistance, c.maxEsperada);

        // The emitter is looked at 0.05 s before and 0.05 s after its expected end. The decoration
        // was removed long before that, so the sound must not depend on it.
        stepSeconds(c.vida - 0.05f);
        EXPECT_TRUE(viva(emisor));
        stepSeconds(0.1);
        EXPECT_FALSE(viva(emisor));
    }
}

TEST_F(DecorationsTest, AReversedPitchRangeIsPutInOrderWhenLoaded) {
    auto& tpl = engine::GameObject::createTemplate("Maceta");
    Scr_Decorations& autor = tpl.addComponent<Scr_Decorations>();
    // Written on the template, so the copy already holds the reversed pair when it is loaded.
    autor.pitchMinimo = 1.3f;
    autor.pitchMaximo = 0.7f;
    autor.sonidosDestruccion = {engine::AudioClip::create("crack", 1.0f)};
    Scr_Decorations& d = *engine::instantiate(tpl).getComponent<Scr_Decorations>();
    EXPECT_FLOAT_EQ(d.pitchMinimo, 0.7f);
    EXPECT_FLOAT_EQ(d.pitchMaximo, 1.3f);
    d.DestruirPorExplosion();
    const float tono = sonidos().at(0)->pitch;
    EXPECT_GE(tono, 0.7f);
    EXPECT_LE(tono, 1.3f);
}

TEST_F(DecorationsTest, PitchIsPickedInItsRange) {
    // No frame runs between the breaks, so all fifty sources are still there to be read. The
    // checks below need one pick in the lowest quarter of the range and one in the highest; with
    // even picks, the chance that fifty miss a given quarter is under one in a million.
    for (int i = 0; i < 50; ++i) {
        Scr_Decorations& d = maceta();
        d.sonidosDestruccion = {engine::AudioClip::create("crack", 1.0f)};
        d.pitchMinimo = 0.8f;
        d.pitchMaximo = 1.2f;
        d.DestruirPorExplosion();
    }
    // Both start outside the range, so the first source replaces them. With no source at all lo
    // stays at 10 and the check against 0.9 fails.
    float lo = 10, hi = 0;
    for (const engine::AudioSource* s : sonidos()) {
        lo = std::min(lo, s->pitch);
        hi = std::max(hi, s->pitch);
    }
    EXPECT_GE(lo, 0.8f);
    EXPECT_LE(hi, 1.2f);
    EXPECT_LT(lo, 0.9f);
    EXPECT_GT(hi, 1.1f);
}

TEST_F(DecorationsTest, NoSoundWithoutAClip) {
    // An empty list, and a list whose every entry is empty: still breaks, plays nothing.
    for (std::vector<engine::AudioClipPtr> lista :
         {std::vector<engine::AudioClipPtr>{}, std::vector<engine::AudioClipPtr>{nullptr, nullptr}}) {
        Scr_Decorations& d = maceta();
        d.sonidosDestruccion = lista;
        d.RecibirGolpe(5);
        EXPECT_TRUE(d.EstaDestruida());
        // Not even a silent emitter may be left in the scene.
        EXPECT_TRUE(sonidos().empty());
    }
}

TEST_F(DecorationsTest, AuthoredValuesAreKeptUsableWhenLoaded) {
    auto& tpl = engine::GameObject::createTemplate("Valla");
    Scr_Decorations& plantilla = tpl.addComponent<Scr_Decorations>();
    plantilla.golpesParaDestruir = 0;
    plantilla.segundosLaserParaDestruir = 0;
    plantilla.distanciaMinima = 6;
    plantilla.distanciaMaxima = 2;

    Scr_Decorations& d =
        *engine::instantiate(tpl, glm::vec3(0), glm::quat(1, 0, 0, 0)).getComponent<Scr_Decorations>();
    EXPECT_EQ(d.GolpesParaDestruir(), 1);
    EXPECT_FLOAT_EQ(d.segundosLaserParaDestruir, 0.01f);
    // The maximum is raised to the minimum, and the minimum is not lowered. Loading leaves the
    // pair equal at 6; the extra 0.01 appears only on the source that plays the sound.
    EXPECT_FLOAT_EQ(d.distanciaMaxima, 6);
    EXPECT_FLOAT_EQ(d.PorcentajeVidaGolpes(), 1.0f);  // never the 0 of an unusable count
    d.RecibirGolpe(1);
    EXPECT_TRUE(d.EstaDestruida());

    // Values that are already usable stay as authored.
    plantilla.golpesParaDestruir = 3;
    // The template's minimum is still 6, so a maximum of 40 makes a usable pair. Only the copy
    // made after these changes is read from here on.
    plantilla.segundosLaserParaDestruir = 0.5f;
    plantilla.distanciaMaxima = 40;
    Scr_Decorations& e =
        *engine::instantiate(tpl, glm::vec3(0), glm::quat(1, 0, 0, 0)).getComponent<Scr_Decorations>();
    EXPECT_EQ(e.GolpesParaDestruir(), 3);
    EXPECT_FLOAT_EQ(e.segundosLaserParaDestruir, 0.5f);
    EXPECT_FLOAT_EQ(e.distanciaMaxima, 40);
}

}  // namespace
