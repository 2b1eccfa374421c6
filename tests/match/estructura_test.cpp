// Defended structures: raising by holding the key, damage and its events, the bar's colour and flash,
// the match's completion, and the indicators the post-wave event hides.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ai/RegistrosNpc.h"
#include "combat/Scr_SpawnIndicator.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "match/EstructuraSalud.h"
#include "match/Scr_WaveManager.h"
#include "support/engine_fixture.h"

namespace {

using engine::Color;
using engine::KeyCode;

// Tweens land within a rounding error of their end colour.
bool Cercano(const Color& a, const Color& b) {
    // Alpha counts as well. One step of an 8-bit channel is about 0.004, far above this tolerance,
    // so a colour that is visibly different still fails.
    return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f &&
           std::abs(a.a - b.a) < 1e-4f;
}

// The camera, the canvas and the player are in the scene before any structure is made. A test that
// wants one of them missing has to take it away before calling estructura().
class EstructuraTest : public testing_support::EngineTest {
protected:
    EstructuraTest() {
        engine::GameObject& c = engine::GameObject::create("Main Camera");
        c.tag = "MainCamera";
        c.addComponent<engine::Camera>();
        engine::GameObject& cv = engine::GameObject::create("Canvas");
        cv.addComponent<engine::Canvas>();
        canvas = &engine::ensureRectTransform(cv);
        jugador = &engine::GameObject::create("Jugador");
        jugador->tag = "Player";
    }

    // Sets the health and the references before the first frame, then steps that frame, so the
    // tests receive a structure that has already run once. Every call uses the same position and
    // name, so two structures in one test stand on the same spot.
    EstructuraSalud& estructura(bool conBarra = true) {
        engine::GameObject& o = engine::GameObject::create("Huerto");
        o.transform().setPosition({0, 0, 10});
        EstructuraSalud& e = o.addComponent<EstructuraSalud>();
        e.saludMaxima = 1000;
        if (conBarra) {
            engine::GameObject& b = engine::GameObject::create("Relleno");
            engine::ensureRectTransform(b);
            e.barraRelleno = b.addComponent<engine::Image>();
            engine::GameObject& r = engine::GameObject::create("Radial");
            engine::ensureRectTransform(r);
            e.imagenCargaCircular = r.addComponent<engine::Image>();
        }
        // The sprite names tell the two icons apart: the raising test reads "levantada" back from
        // the indicator.
        e.iconoSinLevantar = engine::UiAssets::addSprite("sin", 8, 8);
        e.iconoLevantada = engine::UiAssets::addSprite("levantada", 8, 8);
        e.canvasIndicador = canvas;
        stepFrames(1);
        return e;
    }
    engine::ScriptedInput& teclado() { return eng().service<engine::InputSystem>().device(); }
    // The structure is at (0, 0, 10), so with z fixed at 10 the argument is exactly the distance
    // between the two.
    void ponerJugadorA(float distancia) { jugador->transform().setPosition({distancia, 0, 10}); }

    engine::RectTransform* canvas = nullptr;
    engine::GameObject* jugador = nullptr;
};

TEST_F(EstructuraTest, HoldingTheKeyAtTheRadiusEdgeRaisesItAndTwoSecondsLaterTheMatchHearsIt) {
    EstructuraSalud& e = estructura();
    int levantadas = 0;
    EstructuraSalud::OnEstructuraLevantada.add([&] { ++levantadas; });
    // Exactly on the radius, so a strict comparison in the distance test would fail here.
    ponerJugadorA(e.radioActivacion);
    teclado().pressKey(KeyCode::E);
    // Half the fill after 1 s means a full hold of 2 s. The tolerance of 0.02 is worth 0.04 s of
    // holding, which leaves room for frame steps.
    stepSeconds(1.0);
    EXPECT_FALSE(e.estructuraLevantada);
    EXPECT_NEAR(e.imagenCargaCircular->fillAmount(), 0.5f, 0.02f);
    // The hold completes about 2 s after the key went down, and the event follows 2 s later, near
    // 4 s. The checks sit on both sides of that: none at 3.95 s, one at 4.15 s.
    stepSeconds(1.05);
    EXPECT_TRUE(e.estructuraLevantada);
    EXPECT_EQ(e.imagenCargaCircular->fillAmount(), 0.0f);
    EXPECT_EQ(levantadas, 0);
    stepSeconds(1.9);
    EXPECT_EQ(levantadas, 0);
    stepSeconds(0.2);
    EXPECT_EQ(levantadas, 1);
    EXPECT_EQ(e.indicador->imagen->sprite->name, "levantada");
}

TEST_F(EstructuraTest, ReleasingOrSteppingOutResetsTheHold) {
    struct Case {
        const char* name;
        bool soltar;
        float distancia;
    };
    for (const Case c : {Case{"key released", true, 1}, Case{"player steps out", false, 3.01f}}) {
        SCOPED_TRACE(c.name);
        EstructuraSalud& e = estructura();
        ponerJugadorA(1);
        teclado().pressKey(KeyCode::E);
        // Short of the 2 s needed, so there is progress to lose and the structure is not yet
        // raised.
        stepSeconds(1.5);
        EXPECT_GT(e.progresoPulsacion, 1.4f);
        if (c.soltar) teclado().releaseKey(KeyCode::E);
        // In the first case the distance stays at 1, so only the released key can reset the hold.
        // In the second the key stays down and only the distance changes.
        ponerJugadorA(c.distancia);
        stepFrames(2);
        EXPECT_EQ(e.progresoPulsacion, 0.0f);
        EXPECT_EQ(e.imagenCargaCircular->fillAmount(), 0.0f);
        if (!c.soltar) teclado().releaseKey(KeyCode::E);
        ponerJugadorA(1);
        teclado().pressKey(KeyCode::E);
        // Had the earlier 1.5 s been kept, the total of 3 s would have raised it. From zero, 1.5 s
        // is still too short.
        stepSeconds(1.5);
        EXPECT_FALSE(e.estructuraLevantada) << "holding again starts from 0";
        teclado().releaseKey(KeyCode::E);
        // The next case builds its structure on the same spot, so this one has to be gone before
        // the key is pressed again.
        engine::destroy(e.gameObject());
        stepFrames(1);
    }
}

TEST_F(EstructuraTest, DamageHealAndDestructionRaiseTheirEvents) {
    EstructuraSalud& e = estructura();
    std::vector<std::string> eventos;
    EstructuraSalud::OnAlgunaEstructuraDaniada.add([&] { eventos.push_back("daniada"); });
    EstructuraSalud::OnAlgunaEstructuraDestruida.add([&] { eventos.push_back("destruida"); });
    struct Paso {
        float cantidad;
        float salud;
        std::vector<std::string> eventos;
    };
    // The steps act on one structure, so each health follows from the one before: 1000 - 300 =
    // 700, 700 + 500 is cut to 1000, 1000 - 999 = 1, and 1 - 50 stops at 0. Zero and negative
    // amounts raise no event, and on the fatal hit the damage is heard before the destruction.
    const Paso pasos[] = {
        {300, 700, {"daniada"}}, {0, 700, {}},
        {-500, 1000, {}},  // a heal stops at the maximum
        {999, 1, {"daniada"}},   {50, 0, {"daniada", "destruida"}},
        {10, 0, {"daniada"}},  // hits after destruction are still heard, never destroyed twice
    };
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.cantidad);
        eventos.clear();
        e.RecibirDanio(p.cantidad);
        EXPECT_FLOAT_EQ(e.saludActual, p.salud);
        EXPECT_EQ(eventos, p.eventos);
    }
    EXPECT_TRUE(e.EstaDestruida());
    EXPECT_FALSE(e.estructuraLevantada) << "a structure never raised can be destroyed";
    EXPECT_TRUE(log().contains("[EstructuraSalud] Huerto fue destruida"));
}

TEST_F(EstructuraTest, TheBarFlashesWhiteAndReturnsToItsHealthColour) {
    EstructuraSalud& e = estructura();
    const Color verde{0, 1, 0, 1}, rojo{1, 0, 0, 1};
    EXPECT_EQ(e.barraRelleno->color, verde);
    struct Case {
        float danio;
        float fill;
        Color color;
    };
    // At exactly a quarter of the health the bar is already red.
    for (const Case c : {Case{500, 0.5f, verde}, Case{250, 0.25f, rojo}}) {
        // The damage adds up over the cases: 500 of 1000 left gives a fill of 0.5, then 250 left
        // gives 0.25.
        e.RecibirDanio(c.danio);
        stepFrames(1);
        EXPECT_EQ(e.barraRelleno->color, Color::white());
        EXPECT_FLOAT_EQ(e.barraRelleno->fillAmount(), c.fill);
        // After 0.38 s the flash must be over and the bar back at the colour of its health.
        stepSeconds(0.08 + 0.25 + 0.05);
        EXPECT_TRUE(Cercano(e.barraRelleno->color, c.color));
    }
    // 250 + 400 = 650, a fill of 0.65. No frame is stepped before the checks, so a heal has to set
    // fill and colour at once, without a flash.
    e.Curar(400);
    EXPECT_FLOAT_EQ(e.barraRelleno->fillAmount(), 0.65f);
    EXPECT_EQ(e.barraRelleno->color, verde);
}

TEST_F(EstructuraTest, TheEnemiesSeeItFromEnablingUntilDisablingOrTheMatchsEnd) {
    // The manager is made first, so it is already in the scene when the structures run their first
    // frame.
    engine::GameObject& m = engine::GameObject::create("Manager");
    Scr_WaveManager& wm = m.addComponent<Scr_WaveManager>();
    EstructuraSalud& e = estructura();
    EstructuraSalud& otra = estructura();
    // A reference to the registry itself, so the sizes below follow every change. No frame runs
    // between a switch and its check: entering and leaving the list is immediate.
    const auto& lista = RegistrosNpc::AllStructures;
    ASSERT_EQ(lista.size(), 2u);
    EXPECT_EQ(lista[0].get(), &e);
    otra.gameObject().setActive(false);
    EXPECT_EQ(lista.size(), 1u);
    otra.gameObject().setActive(true);
    EXPECT_EQ(lista.size(), 2u);
    EXPECT_EQ(lista[1].get(), &otra) << "back at the end, in order of enabling";

    // From here the two lists differ: the enemies' registry is emptied, while instanciasActivas
    // keeps both structures.
    wm.OnTodasLasOleadasCompletadas.raise(5);
    EXPECT_EQ(e.GetTeamClass(), NPC_Class::Neutro);
    EXPECT_TRUE(lista.empty());
    EXPECT_EQ(EstructuraSalud::instanciasActivas.size(), 2u) << "still listed for the match's own uses";
    e.RecibirDanio(10);
    EXPECT_FLOAT_EQ(e.saludActual, 990) << "still takes damage";
}

TEST_F(EstructuraTest, HidingTheIndicatorsAlsoHidesTheirImages) {
    EstructuraSalud& a = estructura();
    EstructuraSalud& b = estructura();
    // Both structures could lend their indicator here, and the first one made is chosen.
    EXPECT_EQ(EstructuraSalud::ObtenerIndicadorDisponible(), a.indicador.get());
    EstructuraSalud::OcultarTodosIndicadores();
    stepFrames(1);
    // The indicator and its image are separate objects, and the image hangs under the canvas.
    // Switching off the indicator's object alone would leave the icon on screen, so both are
    // checked.
    for (EstructuraSalud* e : {&a, &b}) {
        EXPECT_FALSE(e->indicador->gameObject().activeSelf());
        EXPECT_FALSE(e->indicador->imagen->gameObject().activeSelf()) << "the icon under the shared canvas";
    }
    // Set directly, without holding the key, so that the flag alone decides whether the indicator
    // comes back.
    b.estructuraLevantada = true;
    EstructuraSalud::MostrarTodosIndicadores();
    stepFrames(1);
    EXPECT_TRUE(a.indicador->gameObject().activeSelf());
    EXPECT_TRUE(a.indicador->imagen->gameObject().activeSelf());
    EXPECT_FALSE(b.indicador->gameObject().activeSelf()) << "a raised structure's indicator stays hidden";
}

TEST_F(EstructuraTest, WithoutAPlayerTheHoldWaitsAndSearchesAgain) {
    // Untagged before the structure's first frame, so its first search finds nobody. The tag is
    // back before the clock is stepped, so the wait below is due to the search interval alone.
    jugador->tag = "Untagged";
    EstructuraSalud& e = estructura();
    teclado().pressKey(KeyCode::E);
    ponerJugadorA(0);
    jugador->tag = "Player";
    // At 4.5 s no second search has been made yet. At 5.5 s it has, and the key held since then
    // has built up about half a second, too little to raise the structure.
    stepSeconds(4.5);
    EXPECT_EQ(e.progresoPulsacion, 0.0f);
    stepSeconds(1.0);
    EXPECT_GT(e.progresoPulsacion, 0.0f) << "found at the next search, 5 s after the first";
}

}  // namespace
