// Mini bases: activation with the bar and indicator built in code, the bar's fade by camera distance,
// damage only while active, destruction that never ends the match, and deactivation.
#include <gtest/gtest.h>

#include <vector>

#include "ai/RegistrosNpc.h"
#include "combat/Scr_SpawnIndicator.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "match/EstructuraSalud.h"
#include "match/MiniBaseSalud.h"
#include "support/engine_fixture.h"

namespace {

// The fixture supplies what the bar needs to be drawn: a camera tagged as the main one, from which
// the fade distance is measured, and a canvas rect for the bar and the indicator to live on.
class MiniBaseTest : public testing_support::EngineTest {
protected:
    MiniBaseTest() {
        engine::GameObject& c = engine::GameObject::create("Main Camera");
        c.tag = "MainCamera";
        c.addComponent<engine::Camera>();  // at the origin, looking along +Z
        engine::GameObject& cv = engine::GameObject::create("Canvas");
        cv.addComponent<engine::Canvas>();
        canvas = &engine::ensureRectTransform(cv);
    }
    // Placed so that the bar's anchor, 2.2 m above the base, lies `z` metres ahead of the camera.
    MiniBaseSalud& base(float z = 10) {
        // The base is returned inactive; each test calls Activar itself, so it can look at the
        // state before and after.
        engine::GameObject& o = engine::GameObject::create("MiniBase");
        o.transform().setPosition({0, -2.2f, z});
        MiniBaseSalud& b = o.addComponent<MiniBaseSalud>();
        b.canvasIndicador = canvas;
        b.iconoIndicador = engine::UiAssets::addSprite("base", 8, 8);
        return b;
    }
    engine::RectTransform* canvas = nullptr;
};

TEST_F(MiniBaseTest, ActivationBuildsTheBarAndIndicatorOnce) {
    MiniBaseSalud& b = base();
    std::vector<MiniBaseSalud*> activadas;
    // The event belongs to the class and not to one base, so the handler receives the base that
    // was activated and the test can check which one it was.
    MiniBaseSalud::OnMiniBaseActivada.add([&](MiniBaseSalud* m) { activadas.push_back(m); });
    b.Activar();
    ASSERT_TRUE(b.imagenFondoBarra && b.imagenRellenoBarra && b.indicador);
    EXPECT_EQ(b.imagenFondoBarra->gameObject().name, "MiniBaseBarraFondo");
    EXPECT_EQ(b.imagenRellenoBarra->gameObject().name, "MiniBaseBarraRelleno");
    EXPECT_EQ(b.indicador->gameObject().name, "MiniBaseIndicator");
    EXPECT_EQ(b.rtBarra->sizeDelta(), glm::vec2(60, 8));
    EXPECT_EQ(activadas, std::vector<MiniBaseSalud*>{&b});
    // 800 - 300 = 500. The second Activar finds the base already active and must do nothing: a
    // refill would show 800, and a repeated event would make the list two long.
    b.RecibirDanio(300);
    b.Activar();
    EXPECT_FLOAT_EQ(b.saludActual, 500) << "a second activation restores nothing";
    EXPECT_EQ(activadas.size(), 1u);
}

TEST_F(MiniBaseTest, DamageCountsOnlyWhileActive) {
    MiniBaseSalud& b = base();
    // The base is not active yet, so the hit is dropped and the health stays at its full 800.
    b.RecibirDanio(100);
    EXPECT_FLOAT_EQ(b.saludActual, 800);
    b.Activar();
    b.RecibirDanio(100);
    EXPECT_FLOAT_EQ(b.saludActual, 700);
    // The fill is current over maximum health, here 700 / 800 = 0.875, and follows the hit at
    // once, without a frame in between.
    EXPECT_FLOAT_EQ(b.imagenRellenoBarra->fillAmount(), 700.0f / 800.0f);
}

TEST_F(MiniBaseTest, TheBarFadesWithCameraDistanceAndHidesBehindIt) {
    struct Case {
        float z;
        float alpha;
    };
    // Whole up to half the fade distance (25 m), gone from it on.
    for (const Case c : {Case{5, 1}, Case{12.5f, 1}, Case{18.75f, 0.5f}, Case{25, 0}, Case{40, 0}}) {
        SCOPED_TRACE(c.z);
        MiniBaseSalud& b = base(c.z);
        b.Activar();
        stepFrames(1);
        // Distance changes the alpha alone. Even at 40 m, fully transparent, the bar's object
        // stays active; being behind the camera is what switches it off.
        EXPECT_TRUE(b.imagenFondoBarra->gameObject().activeSelf());
        // The background has an alpha of 0.5 of its own that the fade multiplies, so halfway
        // through it stands at 0.25 while the fill stands at 0.5.
        EXPECT_NEAR(b.imagenFondoBarra->color.a, 0.5f * c.alpha, 1e-4f);
        EXPECT_NEAR(b.imagenRellenoBarra->color.a, c.alpha, 1e-4f);
        // Puts this base away so that the next case has a single active one.
        b.Desactivar();
    }
    MiniBaseSalud& detras = base(-10);
    detras.Activar();
    stepFrames(1);
    EXPECT_FALSE(detras.imagenFondoBarra->gameObject().activeSelf());
    // Moving the base in front of the camera is enough to bring the bar back on the next frame:
    // the test for being behind is repeated, not made once at activation.
    detras.transform().setPosition({0, -2.2f, 10});
    stepFrames(1);
    EXPECT_TRUE(detras.imagenFondoBarra->gameObject().activeSelf());
}

TEST_F(MiniBaseTest, DestructionKeepsTheBaseShownAndNeverEndsTheMatch) {
    int estructurasDestruidas = 0;
    // Listens to the main structures' event as well; it has to stay silent, since a mini base is
    // not one of the structures whose loss is reported there.
    EstructuraSalud::OnAlgunaEstructuraDestruida.add([&] { ++estructurasDestruidas; });
    std::vector<MiniBaseSalud*> destruidas;
    MiniBaseSalud::OnMiniBaseDestruida.add([&](MiniBaseSalud* m) { destruidas.push_back(m); });
    MiniBaseSalud& b = base();
    b.Activar();
    // Held as a Ref because the object is about to be destroyed: a Ref then tests false, where a
    // plain pointer would dangle.
    engine::Ref<engine::GameObject> fondo = &b.imagenFondoBarra->gameObject();
    b.RecibirDanio(5000);
    // The bar's object is gone by the end of this frame; the checks on it have to wait until then.
    stepFrames(1);
    EXPECT_TRUE(b.EstaDestruida());
    EXPECT_FALSE(b.EstaActiva());
    EXPECT_EQ(destruidas, std::vector<MiniBaseSalud*>{&b});
    EXPECT_FALSE(fondo) << "the bar goes";
    EXPECT_TRUE(b.gameObject().activeSelf());
    EXPECT_EQ(estructurasDestruidas, 0);
    // A destroyed base is no longer active, so another hit neither hurts it nor raises the event a
    // second time.
    b.RecibirDanio(10);
    EXPECT_EQ(destruidas.size(), 1u);
    // Deactivating clears the destroyed state and hides the object, which makes the base ready for
    // a new activation.
    b.Desactivar();
    EXPECT_FALSE(b.EstaDestruida());
    EXPECT_FALSE(b.gameObject().activeSelf());
    EXPECT_TRUE(RegistrosNpc::AllMiniBases.empty()) << "hidden, it leaves the enemies' list";
    b.Activar();
    // Exactly one entry: coming back registers the base again without leaving a duplicate.
    ASSERT_EQ(RegistrosNpc::AllMiniBases.size(), 1u);
    EXPECT_EQ(RegistrosNpc::AllMiniBases[0].get(), &b);
    EXPECT_FLOAT_EQ(b.saludActual, 800) << "a later wave gets it back whole";
}

}  // namespace
