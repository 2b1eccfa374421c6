// World-anchored indicators: where the icon and arrow land on screen, how they fade and when they go,
// and the class-wide canvas and image pool.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "combat/Scr_IndicadorCanvasRegistry.h"
#include "combat/Scr_IndicadorPool.h"
#include "combat/Scr_SpawnIndicator.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "support/engine_fixture.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::Ref;
using engine::SpriteHandle;

// The numbers in these tests follow from this size: the centre is (960, 540), and an icon held at
// the right edge sits at 1920 - 101 = 1819.
constexpr float kW = 1920, kH = 1080;
constexpr float kTamano = 32;
// Edge margin at scale 1: half the icon, the arrow radius, half the arrow, 5.
constexpr float kMargen = kTamano / 2 + 60 + 40 / 2 + 5;

// Puts the camera at the origin looking along +Z, so an anchor (0, 0, 10) projects to the screen
// centre, and builds one canvas with a layer that holds the indicators' images. The tests create
// indicators through crear and then step at least one frame before reading positions, because the
// images are placed during the frame.
class IndicatorTest : public testing_support::EngineTest {
protected:
    IndicatorTest() {
        engine::Screen::setSize(static_cast<int>(kW), static_cast<int>(kH));
        GameObject& c = GameObject::create("Main Camera");
        c.tag = "MainCamera";
        c.addComponent<engine::Camera>();  // at the origin, looking along +Z
        GameObject& canvasObj = GameObject::create("Canvas");
        canvas = &canvasObj.addComponent<engine::Canvas>();
        GameObject& layer = GameObject::create("Indicadores");
        layer.transform().setParent(&canvasObj.transform(), false);
        capa = &engine::ensureRectTransform(layer);
        icono = engine::UiAssets::addSprite("icono", 32, 32);
        flecha = engine::UiAssets::addSprite("flecha", 16, 16);
    }

    // The defaults describe an indicator that stays, has an arrow and never fades, so a test names
    // just what it changes. Designated initialisers must follow the declaration order, so
    // reordering these fields breaks the calls below.
    struct Opciones {
        bool conFlecha = true;
        bool persistente = true;
        float altura = 0;
        float visible = 0;
        float fade = 0;
        float desvanecer = 0;
    };
    // Returns a plain reference to a component that the engine owns. A test that lets the
    // indicator end must take a Ref first, since the reference dangles once the object is gone
    // while a Ref then tests false.
    Scr_SpawnIndicator& crear(glm::vec3 donde, Opciones o) {
        GameObject& obj = GameObject::create("Indicador");
        obj.transform().setPosition(donde);
        auto& ind = obj.addComponent<Scr_SpawnIndicator>();
        // Without conFlecha a null sprite goes in, and the indicator then has no arrow image at
        // all, rather than a hidden one.
        ind.Inicializar(icono, capa, o.conFlecha ? flecha : nullptr, o.persistente, o.altura, Color::red(),
                        o.visible, o.fade, kTamano, o.desvanecer);
        return ind;
    }
    static glm::vec3 pos(const Ref<Image>& img) { return img->transform().position(); }
    // The Ref is tested first because it is empty both for an indicator without an arrow and after
    // the image was destroyed. Just the object's own active flag is read, not that of its parents.
    static bool activa(const Ref<Image>& img) { return img && img->gameObject().activeSelf(); }

    engine::Canvas* canvas = nullptr;
    engine::RectTransform* capa = nullptr;
    SpriteHandle icono, flecha;
};

TEST_F(IndicatorTest, PlacesTheIconOnScreenOrAtTheEdgeWithTheArrow) {
    // The icon is expected in screen pixels, with z holding the depth when the anchor is in view
    // and 0 when the icon is held at the edge. Angles count from an arrow that points down: 0 is
    // down, 90 right and 180 up.
    struct Case {
        const char* what;
        glm::vec3 anchor;
        float altura;
        glm::vec3 icon;
        bool arrowShown;
        glm::vec2 arrowOffset;  // from the icon
        float arrowDegrees;
    };
    // In the first case the anchor at y = -2 is raised by 2 to y = 0, which is the centre of the
    // view. The cases behind the camera matter because a perspective divide by a negative depth
    // mirrors the point, so (5, 0, -10) would land on the left without a correction. Straight
    // behind gives no direction at all, and up is the agreed answer.
    const Case cases[] = {
        {"in view, raised by its height", {0, -2, 10}, 2, {kW / 2, kH / 2, 10}, false, {}, 0},
        {"off to the right", {100, 0, 10}, 0, {kW - kMargen, kH / 2, 0}, true, {60, 0}, 90},
        {"far above", {0, 100, 10}, 0, {kW / 2, kH - kMargen, 0}, true, {0, 60}, 180},
        {"behind and to the right shows on the right",
         {5, 0, -10},
         0,
         {kW - kMargen, kH / 2, 0},
         true,
         {60, 0},
         90},
        {"straight behind points up", {0, 0, -10}, 0, {kW / 2, kH - kMargen, 0}, true, {0, 60}, 180},
        {"behind and below shows at the bottom", {0, -3, -10}, 0, {kW / 2, kMargen, 0}, true, {0, -60}, 0},
    };
    for (const Case& c : cases) {
        auto& ind = crear(c.anchor, {.altura = c.altura});
        stepFrames(1);
        EXPECT_TRUE(glm::all(glm::epsilonEqual(pos(ind.imagen), c.icon, 0.05f)))
            << c.what << ": " << pos(ind.imagen).x << ", " << pos(ind.imagen).y << ", " << pos(ind.imagen).z;
        // The arrow image exists even while the anchor is in view; it is merely switched off. The
        // assertion also guards the dereferences that follow.
        ASSERT_TRUE(ind.imagenFlecha);
        EXPECT_EQ(activa(ind.imagenFlecha), c.arrowShown) << c.what;
        if (c.arrowShown) {
            // Measured from the icon, so that a wrong icon position does not also show up as a
            // wrong arrow offset.
            const glm::vec3 a = pos(ind.imagenFlecha) - pos(ind.imagen);
            EXPECT_NEAR(a.x, c.arrowOffset.x, 0.05f) << c.what;
            EXPECT_NEAR(a.y, c.arrowOffset.y, 0.05f) << c.what;
            EXPECT_NEAR(ind.rtFlecha->zRotation(), c.arrowDegrees, 0.01f) << c.what;
        }
        // Copied before the destroy, because ind must not be touched after the next frame has
        // removed it. The Ref then shows whether the image outlived its indicator.
        const Ref<Image> img = ind.imagen;
        engine::destroy(ind.gameObject());
        stepFrames(1);
        EXPECT_FALSE(img) << c.what << ": the images go with the indicator";
    }
}

// The screen test includes both ends, 0 and the full width or height. If a border anchor were
// treated as off screen, its icon would jump inwards by the margin, for example from x = 0 to x =
// 101.
TEST_F(IndicatorTest, AnAnchorOnTheScreenBorderCountsAsOnScreen) {
    const engine::Camera& cam = *engine::Camera::main();
    for (glm::vec2 borde :
         {glm::vec2(0, kH / 2), glm::vec2(kW, kH / 2), glm::vec2(kW / 2, 0), glm::vec2(kW / 2, kH)}) {
        const glm::vec3 mundo = cam.screenToWorldPoint({borde, 10});
        const glm::vec3 vuelta = cam.worldToScreenPoint(mundo);
        // Checks the precondition of the test: if the round trip through the camera rounded to
        // just outside the screen, the indicator would rightly go to the edge and the expectations
        // below would prove nothing.
        ASSERT_TRUE(vuelta.x >= 0 && vuelta.x <= kW && vuelta.y >= 0 && vuelta.y <= kH)
            << "the camera rounds outward";
        auto& ind = crear(mundo, {});
        stepFrames(1);
        EXPECT_NEAR(pos(ind.imagen).x, borde.x, 0.05f);
        EXPECT_NEAR(pos(ind.imagen).y, borde.y, 0.05f);
        EXPECT_FALSE(activa(ind.imagenFlecha));
        engine::destroy(ind.gameObject());
    }
}

TEST_F(IndicatorTest, TheEdgeMarginFollowsTheCanvasScaleAndTheArrowComesBackOnScreen) {
    canvas->scaleFactor = 2;
    auto& ind = crear({100, 0, 10}, {});
    stepFrames(1);
    // The whole margin is doubled, 2 * 101 = 202, which puts the icon at x = 1718.
    EXPECT_NEAR(pos(ind.imagen).x, kW - 2 * kMargen, 0.05f);
    // The arrow radius itself is not scaled.
    EXPECT_NEAR(pos(ind.imagenFlecha).x - pos(ind.imagen).x, 60, 0.05f);
    ind.Reubicar({0, 0, 10});
    stepFrames(1);
    EXPECT_FALSE(activa(ind.imagenFlecha));
    EXPECT_NEAR(pos(ind.imagen).x, kW / 2, 0.05f);
}

TEST_F(IndicatorTest, FadesAsTheCameraComesNearUnlessTheFadeDistanceIsZero) {
    struct Case {
        float anchorZ;
        float desvanecer;
        float alpha;
    };
    // Alpha is the distance divided by the fade distance, limited to 1: 5 / 10 gives 0.5, 20 / 10
    // gives 1 and 0 / 10 gives 0. A fade distance of 0 switches the fading off, so nothing may be
    // divided by it.
    for (const Case& c : {Case{5, 10, 0.5f}, Case{20, 10, 1}, Case{0.0f, 10, 0}, Case{5, 0, 1}}) {
        auto& ind = crear({0, 0, c.anchorZ}, {.desvanecer = c.desvanecer});
        stepFrames(1);
        EXPECT_NEAR(ind.imagen->color.a, c.alpha, 1e-4f) << c.anchorZ << " / " << c.desvanecer;
        // The fade may change alpha alone; the red given at creation stays.
        EXPECT_EQ(ind.imagen->color.r, 1.0f);
        engine::destroy(ind.gameObject());
    }
    // Off screen the arrow fades with the icon.
    auto& lejos = crear({0, 0, -5}, {.desvanecer = 10});
    stepFrames(1);
    EXPECT_NEAR(lejos.imagenFlecha->color.a, 0.5f, 1e-4f);
}

TEST_F(IndicatorTest, AShortLivedIndicatorShowsFadesAndGoes) {
    auto& ind = crear({0, 0, 10}, {.persistente = false, .visible = 1, .fade = 0.5f});
    // Both Refs are taken while the objects exist; after the fade they are the only valid way to
    // ask about them.
    Ref<Scr_SpawnIndicator> vivo = ind;
    Ref<Image> img = ind.imagen;
    // The checks fall at 0.9 s, inside the visible second, at 1.25 s, halfway through the
    // half-second fade, and at 1.55 s, just after the end at 1.5 s.
    stepSeconds(0.9);
    EXPECT_FLOAT_EQ(img->color.a, 1.0f);
    stepSeconds(0.35);
    EXPECT_GT(img->color.a, 0.0f);
    EXPECT_LT(img->color.a, 1.0f);
    stepSeconds(0.3);
    EXPECT_FALSE(vivo);
    EXPECT_FALSE(img);

    // No fade time: it goes right after its visible time.
    auto& corto = crear({0, 0, 10}, {.persistente = false, .visible = 0.5f, .fade = 0});
    Ref<Scr_SpawnIndicator> c = corto;
    // Looks on both sides of the 0.5 s limit, at 0.45 s and at 0.55 s.
    stepSeconds(0.45);
    EXPECT_TRUE(c);
    stepSeconds(0.1);
    EXPECT_FALSE(c);
}

TEST_F(IndicatorTest, ReubicarKeepsAnIndicatorThatWasFadingOut) {
    auto& ind = crear({0, 0, 10}, {.persistente = false, .visible = 0.2f, .fade = 0.5f});
    Ref<Scr_SpawnIndicator> vivo = ind;
    // At 0.4 s the fade that began at 0.2 s is under way, which the assertion below confirms;
    // otherwise the move would have nothing to cancel.
    stepSeconds(0.4);
    ASSERT_LT(ind.imagen->color.a, 1.0f);
    ind.Reubicar({0, 1, 20}, nullptr, Color::green(), flecha);
    EXPECT_TRUE(ind.persistente);
    // The old fade would have ended at 0.7 s, so surviving 3 s shows that it was stopped and not
    // just delayed. Alpha must also be back at 1.
    stepSeconds(3);
    ASSERT_TRUE(vivo);
    EXPECT_EQ(ind.anchorMundo, glm::vec3(0, 1, 20));
    EXPECT_FLOAT_EQ(ind.imagen->color.a, 1.0f);
    EXPECT_EQ(ind.imagen->color.g, 1.0f);
    EXPECT_EQ(ind.imagen->color.r, 0.0f);

    // A hidden indicator is shown again where it is sent.
    ind.gameObject().setActive(false);
    ind.Reubicar({0, 0, 10});
    EXPECT_TRUE(ind.gameObject().activeSelf());

    // FadeYDestruir ends it after all.
    ind.FadeYDestruir(1);
    stepSeconds(1.1);
    EXPECT_FALSE(vivo);
}

// The indicator's own timer would end it at 2 s. The fade asked for at 0.5 s lasts 0.5 s and ends
// at 1.0 s, so the object must be gone at 1.1 s without waiting for the timer.
TEST_F(IndicatorTest, AFadeStartedTwiceEndsWithTheFirstToFinish) {
    auto& ind = crear({0, 0, 10}, {.persistente = false, .visible = 2, .fade = 0});
    Ref<Scr_SpawnIndicator> vivo = ind;
    stepSeconds(0.5);
    ind.FadeYDestruir(0.5f);
    stepSeconds(0.6);
    EXPECT_FALSE(vivo);
}

TEST_F(IndicatorTest, HidingHoldsUntilShownAgain) {
    // The anchor is off screen so that icon and arrow are both showing before they are hidden.
    auto& ind = crear({100, 0, 10}, {});
    stepFrames(1);
    ASSERT_TRUE(activa(ind.imagenFlecha));
    ind.SetVisibleInmediato(false);
    // Several frames pass because placing the icon also switches the arrow on and off; that
    // per-frame work must not undo the hiding.
    stepFrames(3);
    EXPECT_FALSE(activa(ind.imagen));
    EXPECT_FALSE(activa(ind.imagenFlecha));
    ind.SetVisibleInmediato(true);
    stepFrames(1);
    EXPECT_TRUE(activa(ind.imagen));
    EXPECT_TRUE(activa(ind.imagenFlecha));
}

// The arrow image is made when the indicator is set up, and only if a sprite is given then.
// Reubicar stores a later sprite but creates no image, so code that uses imagenFlecha must expect
// it to be empty.
TEST_F(IndicatorTest, AnArrowSpriteGivenLaterMakesNoArrow) {
    auto& ind = crear({100, 0, 10}, {.conFlecha = false});
    ind.Reubicar({100, 0, 10}, icono, std::nullopt, flecha);
    stepFrames(1);
    EXPECT_EQ(ind.spriteFlecha, flecha);
    EXPECT_FALSE(ind.imagenFlecha);
    // The margin still includes the arrow's radius and half its size, although there is no arrow.
    EXPECT_NEAR(pos(ind.imagen).x, kW - kMargen, 0.05f);
}

TEST_F(IndicatorTest, TheCanvasRegistryPublishesItsCanvasWhileAlive) {
    EXPECT_EQ(Scr_IndicadorCanvasRegistry::CanvasIndicadorGlobal(), nullptr);
    auto publicar = [&](engine::RectTransform* rt) -> GameObject& {
        GameObject& o = GameObject::create("Registro");
        // The object is inactive while the component is added, so that canvasIndicador is already
        // set when activation wakes the component and publishes it. Adding it to an active object
        // could publish a null canvas.
        o.setActive(false);
        o.addComponent<Scr_IndicadorCanvasRegistry>().canvasIndicador = rt;
        o.setActive(true);
        return o;
    };
    GameObject& primero = publicar(capa);
    EXPECT_EQ(Scr_IndicadorCanvasRegistry::CanvasIndicadorGlobal(), capa);
    engine::RectTransform& otra = engine::ensureRectTransform(GameObject::create("Otra"));
    GameObject& segundo = publicar(&otra);
    // The second registry has replaced the published canvas by now, so the end of the first must
    // leave that value alone. A registry clears the shared pointer only while it is still its own.
    engine::destroy(primero);
    stepFrames(1);
    EXPECT_EQ(Scr_IndicadorCanvasRegistry::CanvasIndicadorGlobal(), &otra);
    engine::destroy(segundo);
    stepFrames(1);
    EXPECT_EQ(Scr_IndicadorCanvasRegistry::CanvasIndicadorGlobal(), nullptr);
}

TEST_F(IndicatorTest, ThePoolHandsOutFreeImagesInOrder) {
    GameObject& o = GameObject::create("Pool");
    // Held inactive until the list is filled, because the pool hides its images when it wakes and
    // would miss any added afterwards.
    o.setActive(false);
    auto& pool = o.addComponent<Scr_IndicadorPool>();
    std::vector<Image*> imgs;
    for (int i = 0; i < 2; ++i) {
        GameObject& io = GameObject::create("Img");
        imgs.push_back(&io.addComponent<Image>());
        pool.iconosPool.push_back(imgs.back());
    }
    o.setActive(true);
    EXPECT_EQ(Scr_IndicadorPool::Instance(), &pool);
    EXPECT_EQ(pool.Camara(), engine::Camera::main());
    EXPECT_FALSE(imgs[0]->gameObject().activeSelf());

    // Requests go through the list from the front and switch on the image they return. With two
    // images the third request gets null and a logged warning, so callers must handle null.
    EXPECT_EQ(pool.SolicitarIcono(), imgs[0]);
    EXPECT_EQ(pool.SolicitarIcono(), imgs[1]);
    EXPECT_TRUE(imgs[1]->gameObject().activeSelf());
    EXPECT_EQ(pool.SolicitarIcono(), nullptr);
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning,
                               "[Scr_IndicadorPool] Pool agotado, sube el tamaño en la escena."));
    // Releasing null is allowed and does nothing. Releasing a real image hides it and makes it
    // available again, so the next request returns the first one.
    pool.LiberarIcono(nullptr);
    pool.LiberarIcono(imgs[0]);
    EXPECT_FALSE(imgs[0]->gameObject().activeSelf());
    EXPECT_EQ(pool.SolicitarIcono(), imgs[0]);
}

}  // namespace
