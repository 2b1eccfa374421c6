// The results screen: the staged reveal in order and on time, the texts and banners, the stickers, and
// the kills stored for the lobby just before the next scene loads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/time.h"
#include "engine/io/preferences.h"
#include "engine/ui/canvas.h"
#include "match/Scr_PantallaResultados.h"
#include "match/pantallas_fixture.h"
#include "support/engine_fixture.h"

namespace {

using pantallas_test::elemento;
using pantallas_test::texto;

// The next scene is replaced by a loader that notes when it ran and what the preferences held at
// that moment. That is how a test can tell that the kills were stored before the change and not
// after it.
class ResultadosTest : public testing_support::EngineTest {
protected:
    ResultadosTest() {
        eng().registerScene("MenuPrincipal", [this] {
            cargadaEn = engine::Time::timeAsDouble() - t0;
            // Reads -1 if the key was never stored, which differs from the -2 that stands for a
            // loader that never ran.
            killsAlCargar = engine::Preferences::shared().getInt("LastMatchKills", -1);
        });
    }

    // `pegatinas` sticker children; the second has no image when `sinImagen`.
    Scr_PantallaResultados& pantalla(int pegatinas, bool sinImagen = false) {
        // The lambda fills in the references while the screen is being built, so that it finds
        // them when it hides its pieces on start-up.
        return pantallas_test::crearConReferencias<Scr_PantallaResultados>(
            "Resultados", [&](Scr_PantallaResultados& r) {
                r.gameObject().addComponent<engine::AudioSource>().playOnAwake = false;
                r.contenedorUI = &elemento("Contenedor");
                r.sueloRect = &engine::ensureRectTransform(elemento("Suelo"));
                r.muralRect = &engine::ensureRectTransform(elemento("Mural"));
                // A resting place other than the origin: it shows that the slide returns the mural
                // to where the scene had put it and not to zero.
                r.muralRect->setAnchoredPosition({30, 10});
                engine::GameObject& padre = elemento("Pegatinas");
                r.pegatinasParent = &padre.transform();
                for (int i = 0; i < pegatinas; ++i) {
                    engine::GameObject& p = elemento("Pegatina" + std::to_string(i), &padre);
                    if (!(sinImagen && i == 1))
                        p.addComponent<engine::Image>().color = {0.2f, 0.4f, 0.6f, 0.8f};
                    // One sound per sticker, matched by index, named after the sticker so that its
                    // plays can be counted separately.
                    r.sonidosPegatinas.push_back(
                        engine::AudioClip::create("pegatina" + std::to_string(i), 0.2f));
                }
                r.victoriaGO = &elemento("Victoria");
                r.derrotaGO = &elemento("Derrota");
                r.victoriaRect = r.victoriaGO->getComponent<engine::RectTransform>();
                r.derrotaRect = r.derrotaGO->getComponent<engine::RectTransform>();
                r.sonidoVictoria = engine::AudioClip::create("victoria", 1);
                r.sonidoDerrota = engine::AudioClip::create("derrota", 1);
                r.textoOleadas = &texto("Oleadas");
                r.nombreEscenaSiguiente = "MenuPrincipal";
            });
    }
    int sonidos(const std::string& clip) {
        return eng().service<engine::AudioSystem>().countCalls(engine::AudioCallKind::OneShot, clip);
    }
    double ahora() const { return engine::Time::timeAsDouble() - t0; }
    // Steps until the predicate holds; the time since Mostrar.
    double cuando(const std::function<bool()>& p) {
        // If the condition is still false after the step limit the test fails here, but it goes on
        // and returns the time reached.
        EXPECT_TRUE(stepUntil(p, 2000));
        return ahora();
    }

    double t0 = 0;
    double cargadaEn = -1;
    int killsAlCargar = -2;
};

TEST_F(ResultadosTest, TheRevealRunsInOrderAndTheKillsAreStoredJustBeforeTheNextScene) {
    Scr_PantallaResultados& r = pantalla(3);
    // Checked before any frame has run: the pieces must already be hidden, or they would flash up
    // before the reveal.
    for (engine::GameObject* o :
         {r.contenedorUI.get(), &r.sueloRect->gameObject(), &r.muralRect->gameObject(), r.victoriaGO.get(),
          r.derrotaGO.get(), &r.pegatinasParent->child(0).gameObject()})
        EXPECT_FALSE(o->activeSelf()) << o->name;
    stepFrames(1);
    // Taken after the extra frame and right before Mostrar, so the times below measure the
    // sequence alone.
    t0 = engine::Time::timeAsDouble();
    r.Mostrar(true, 10, 42);
    EXPECT_EQ(r.textoOleadas->text, "Oleadas superadas: 10");
    EXPECT_TRUE(r.contenedorUI->activeSelf());
    // Container 0.4 s, floor 0.5 s, a pause of 0.15 s, mural 0.5 s, stickers 0.3 s each, waves text
    // 0.5 s, a pause of 0.2 s, the banner, then 3 s to the scene change.
    EXPECT_NEAR(cuando([&] { return r.sueloRect->gameObject().activeSelf(); }), 0.4, 0.04);
    // Each slide enters from its side, one frame of its out-cubic ease already played.
    EXPECT_LT(r.sueloRect->anchoredPosition().y, -45);
    EXPECT_NEAR(cuando([&] { return r.muralRect->gameObject().activeSelf(); }), 1.05, 0.06);
    EXPECT_LT(r.muralRect->anchoredPosition().x, -15);
    EXPECT_NEAR(cuando([&] { return r.pegatinasParent->child(0).gameObject().activeSelf(); }), 1.55, 0.08);
    // By the time the first sticker shows, the mural has to be back at its own resting place.
    EXPECT_EQ(r.muralRect->anchoredPosition(), glm::vec2(30, 10));
    EXPECT_NEAR(cuando([&] { return r.pegatinasParent->child(2).gameObject().activeSelf(); }), 2.15, 0.1);
    EXPECT_EQ(sonidos("pegatina2"), 1);
    EXPECT_NEAR(cuando([&] { return r.textoOleadas->gameObject().activeSelf(); }), 2.45, 0.1);
    EXPECT_GT(r.textoOleadas->rectTransform()->anchoredPosition().x, 300);
    EXPECT_NEAR(cuando([&] { return r.victoriaGO->activeSelf(); }), 3.15, 0.12);
    EXPECT_FALSE(r.derrotaGO->activeSelf());
    EXPECT_EQ(sonidos("victoria"), 1);
    // The banner has just appeared and still hangs near its starting height of 400; one second
    // later it has settled at zero.
    EXPECT_NEAR(r.victoriaRect->anchoredPosition().y, 400, 20);
    stepSeconds(1);
    EXPECT_EQ(r.victoriaRect->anchoredPosition(), glm::vec2(0));
    EXPECT_TRUE(stepUntil([&] { return cargadaEn >= 0; }, 1000));
    EXPECT_NEAR(cargadaEn, 6.15, 0.15);
    EXPECT_EQ(killsAlCargar, 42);
}

TEST_F(ResultadosTest, ADefeatShowsItsOwnBannerAndZeroWavesFillTheFormat) {
    Scr_PantallaResultados& r = pantalla(0);
    // Both placeholders have to be replaced, and 0 has to be written as a number and not left
    // blank.
    r.formatoTextoOleadas = "{0} / {0}";
    r.Mostrar(false, 0, 3);
    EXPECT_EQ(r.textoOleadas->text, "0 / 0");
    // Without stickers the banner comes at 3.15 - 0.9 = 2.25 s and the scene change at 5.25 s, so
    // at 3 s the banner is up and the screen is still there.
    stepSeconds(3);
    EXPECT_TRUE(r.derrotaGO->activeSelf());
    EXPECT_FALSE(r.victoriaGO->activeSelf());
    EXPECT_EQ(sonidos("derrota"), 1);
    EXPECT_EQ(sonidos("victoria"), 0);
}

TEST_F(ResultadosTest, StickersFlashFromWhiteAndWithoutAnIntervalAppearTogether) {
    Scr_PantallaResultados& r = pantalla(3, true);
    r.intervaloEntrePegatinas = 0;
    r.Mostrar(true, 1, 0);
    // With an interval of 0 the three must appear in the same step, so the loop below checks them
    // without advancing time.
    EXPECT_TRUE(stepUntil([&] { return r.pegatinasParent->child(0).gameObject().activeSelf(); }, 200));
    for (int i = 0; i < 3; ++i) {
        // The second sticker has no image to flash, and still has to be shown and play its sound.
        EXPECT_TRUE(r.pegatinasParent->child(i).gameObject().activeSelf()) << i;
        EXPECT_EQ(sonidos("pegatina" + std::to_string(i)), 1) << i;
    }
    const engine::Image* img = r.pegatinasParent->child(0).gameObject().getComponent<engine::Image>();
    // The colour starts at white and eases back to the sticker's own red of 0.2. The alpha is kept
    // at 0.8 throughout, since the flash touches the colour channels alone.
    EXPECT_GT(img->color.r, 0.8f);
    EXPECT_EQ(img->color.a, 0.8f);
    stepSeconds(0.6);
    EXPECT_NEAR(img->color.r, 0.2f, 1e-5);
    EXPECT_NEAR(img->color.b, 0.6f, 1e-5);
}

TEST_F(ResultadosTest, WithZeroStickersTheMuralLeadsStraightToTheWavesText) {
    Scr_PantallaResultados& r = pantalla(0);
    r.Mostrar(true, 4, 0);
    // The same 1.55 s at which the first sticker would have come, so an empty set adds no wait. t0
    // can stay at 0 because Mostrar is called before any time has passed.
    EXPECT_NEAR(cuando([&] { return r.textoOleadas->gameObject().activeSelf(); }), 1.55, 0.05);
}

TEST_F(ResultadosTest, WithoutANextSceneTheKillsKeepTheirPreviousValueAndTheScreenStays) {
    // An earlier value is put in place so that an unwanted write of 99 would be noticed.
    engine::Preferences::shared().setInt("LastMatchKills", 7);
    Scr_PantallaResultados& r = pantalla(1);
    r.nombreEscenaSiguiente.clear();
    r.Mostrar(true, 5, 99);
    // Longer than the whole sequence, including the wait before a scene change.
    stepSeconds(10);
    EXPECT_EQ(engine::Preferences::shared().getInt("LastMatchKills"), 7);
    EXPECT_EQ(cargadaEn, -1);
    EXPECT_TRUE(r.contenedorUI->activeSelf());
}

TEST_F(ResultadosTest, MissingPiecesSkipTheirStepsAndTheSequenceStillEnds) {
    Scr_PantallaResultados& r = pantallas_test::crearConReferencias<Scr_PantallaResultados>(
        "Vacia", [](Scr_PantallaResultados& p) { p.nombreEscenaSiguiente = "MenuPrincipal"; });
    // No pieces are wired here, so each step that animates one has to be skipped without using a
    // null reference.
    t0 = engine::Time::timeAsDouble();
    r.Mostrar(true, 2, 5);
    // Only the two pauses and the wait before the change are left.
    EXPECT_TRUE(stepUntil([&] { return cargadaEn >= 0; }, 1000));
    // 0.15 + 0.2 + 3 = 3.35 s. The skipped steps take no time, and the kills are stored all the
    // same.
    EXPECT_NEAR(cargadaEn, 3.35, 0.05);
    EXPECT_EQ(killsAlCargar, 5);
}

}  // namespace
