/*
 * Checks the geometry of the UI: how anchors, pivot, size and canvas scale place a rectangle, and
 * how a screen point maps back into it. Rectangles are set up under a parent or a canvas, and the
 * results are compared with values worked out by hand for a 1920 x 1080 screen unless a test
 * resizes it. Where a canvas or screen setting changes, several tests call refreshLayout() before
 * reading positions, so no frame has to be stepped. The closing tests cover image sizing, sprite
 * lookup and the way nested canvas groups combine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "ui_fixture.h"

using namespace engine;
using ui_test::UiTest;

namespace {

void expectNear(glm::vec2 a, glm::vec2 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

class LayoutTest : public UiTest {};

// Local position is the anchor point inside the parent's rectangle plus the anchored position.
// With the parent's corner at (-200, -150), an anchor of (0, 0) and an offset of (60, 40) give
// (-140, -110). Where the anchors differ, the pivot picks the point between them.
TEST_F(LayoutTest, AnchorsPivotAndSizeTable) {
    GameObject& parentObj = GameObject::create("parent");
    auto& parent = parentObj.addComponent<RectTransform>();
    parent.setSizeDelta({400, 300});  // rect (-200, -150) .. (200, 150)
    struct Case {
        const char* what;
        glm::vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        // Measured from the pivot, so a pivot of (1, 1) on an 80 x 20 element gives a rectangle
        // starting at (-80, -20).
        Rect rect;                // in the element's space
        glm::vec2 localPosition;  // in the parent's space
    };
    const Case cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {100, 50},
         {10, 20},
         {-50, -25, 100, 50},
         {10, 20}},
        {"bottom-left anchor",
         {0, 0},
         {0, 0},
         {0.5f, 0.5f},
         {100, 50},
         {60, 40},
         {-50, -25, 100, 50},
         {-140, -110}},
        {"top-right anchor, pivot in its corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {80, 20},
         {-5, -5},
         {-80, -20, 80, 20},
         {195, 145}},
        {"stretched with zero offsets",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {0, 0},
         {-200, -150, 400, 300},
         {0, 0}},
        {"stretched, inset 10, pivot bottom-left",
         {0, 0},
         {1, 1},
         {0, 0},
         {-20, -20},
         {10, 10},
         {0, 0, 380, 280},
         {-190, -140}},
        {"horizontal strip at the top",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, 40},
         {0, 0},
         {-200, -40, 400, 40},
         {0, 150}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& o = GameObject::create(c.what);
        o.transform().setParent(&parentObj.transform(), false);
        auto& rt = o.addComponent<RectTransform>();
        rt.setAnchors(c.anchorMin, c.anchorMax);
        rt.setPivot(c.pivot);
        // Size delta is added to the span between the anchors: 400 - 20 = 380 wide for the inset
        // case, but simply the size when both anchors coincide.
        rt.setSizeDelta(c.sizeDelta);
        rt.setAnchoredPosition(c.anchoredPosition);
        EXPECT_EQ(rt.rect(), c.rect);
        const glm::vec3 lp = o.transform().localPosition();
        expectNear({lp.x, lp.y}, c.localPosition);
        // Reads the value back through the transform's position, so the conversion has to be
        // reversible for each anchor and pivot in the table.
        expectNear(rt.anchoredPosition(), c.anchoredPosition);
        // Moving the transform is moving the anchored position.
        o.transform().setLocalPosition(lp + glm::vec3(3, -4, 0));
        expectNear(rt.anchoredPosition(), c.anchoredPosition + glm::vec2(3, -4));
    }
}

TEST_F(LayoutTest, AnchorPivotAndOffsetSettersKeepWhatTheyPromise) {
    GameObject& parentObj = GameObject::create("parent");
    parentObj.addComponent<RectTransform>().setSizeDelta({400, 300});
    GameObject& o = GameObject::create("child");
    o.transform().setParent(&parentObj.transform(), false);
    auto& rt = o.addComponent<RectTransform>();
    rt.setAnchoredPosition({30, 40});
    // Changing anchors or pivot keeps the anchored position and lets the element move in its
    // parent; it does not hold the element still and rewrite the numbers.
    rt.setAnchors({0, 0}, {0, 0});
    expectNear(rt.anchoredPosition(), {30, 40});
    rt.setPivot({0, 0});
    expectNear(rt.anchoredPosition(), {30, 40});
    EXPECT_EQ(rt.sizeDelta(), glm::vec2(100, 100));

    // With both anchors and the pivot at (0, 0), the corners are (30, 40) and (130, 140). Moving
    // the lower one must leave the upper one in place, so the size grows to 120 x 120 and the
    // anchored position changes too.
    rt.setOffsetMin({10, 20});
    expectNear(rt.offsetMax(), {130, 140});
    expectNear(rt.offsetMin(), {10, 20});
    // The opposite corner is now the fixed one: (50, 60) - (10, 20) leaves a size of 40 x 40.
    rt.setOffsetMax({50, 60});
    expectNear(rt.offsetMin(), {10, 20});
    EXPECT_EQ(rt.sizeDelta(), glm::vec2(40, 40));

    rt.setZRotation(30);
    EXPECT_NEAR(rt.zRotation(), 30.0f, 1e-3f);
    rt.setLocalScale({2, 2, 1});
    EXPECT_EQ(o.transform().localScale(), glm::vec3(2, 2, 1));
    GameObject& later = GameObject::create("later");
    later.transform().setParent(&parentObj.transform(), false);
    // The new sibling was added behind this one, so the index goes from 0 to 1 only through
    // setAsLastSibling().
    EXPECT_EQ(rt.siblingIndex(), 0);
    rt.setAsLastSibling();
    EXPECT_EQ(rt.siblingIndex(), 1);
}

TEST_F(LayoutTest, OverlayCanvasPutsElementsAtScreenPixels) {
    Canvas& canvas = makeCanvas();
    auto& scaler = canvas.gameObject().addComponent<CanvasScaler>();
    scaler.uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {1280, 720};
    canvas.refreshLayout();
    // 1920 / 1280 and 1080 / 720 are both 1.5, so the match setting has no influence here.
    EXPECT_FLOAT_EQ(canvas.scaleFactor, 1.5f);
    auto* rt = canvas.getComponent<RectTransform>();
    // The canvas rectangle stays in reference units; the scale factor turns those into pixels, as
    // in (100, 50) * 1.5 = (150, 75) below.
    EXPECT_EQ(rt->rect().size(), glm::vec2(1280, 720));

    GameObject& e = element(canvas.transform(), "e", {0, 0}, {100, 50}, {20, 20});
    const glm::vec3 world = e.transform().position();
    expectNear({world.x, world.y}, {150, 75});
    // A null camera means overlay, where world coordinates already are screen pixels and pass
    // through unchanged.
    expectNear(uiWorldToScreenPoint(nullptr, world), {150, 75});

    // Placing by screen pixels, as the indicators do.
    e.transform().setPosition({960, 540, 0});
    // The inverse of the scaling above: 960 / 1.5 = 640 and 540 / 1.5 = 360, measured from the
    // lower-left anchor.
    expectNear(e.getComponent<RectTransform>()->anchoredPosition(), {640, 360});
}

// The scaler is used on its own, without a canvas, because the factor depends only on its fields
// and the size passed in. Width and height ratios are blended by powers, not by an arithmetic
// mean: 960 x 2160 has ratios 0.5 and 2, which give 1 at match 0.5, where a plain mean would give
// 1.25.
TEST_F(LayoutTest, ScalerMatchesWidthHeightOrBetween) {
    CanvasScaler s;
    s.uiScaleMode = ScaleMode::ScaleWithScreenSize;
    s.referenceResolution = {1920, 1080};
    struct Case {
        int w, h;
        float match, factor;
    };
    const Case cases[] = {
        {1920, 1080, 0.0f, 1.0f}, {3840, 2160, 0.5f, 2.0f},
        {1920, 1200, 0.0f, 1.0f}, {1920, 1200, 1.0f, 1200.0f / 1080.0f},
        {960, 2160, 0.5f, 1.0f},  // sqrt(0.5 * 2)
        {960, 1080, 2.0f, 1.0f},  // match clamped to 1
    };
    for (const auto& c : cases) {
        s.matchWidthOrHeight = c.match;
        EXPECT_NEAR(s.computeScaleFactor(c.w, c.h), c.factor, 1e-5f)
            << c.w << "x" << c.h << " match " << c.match;
    }
    s.uiScaleMode = ScaleMode::ConstantPixelSize;
    s.scaleFactor = 2;
    // In this mode the screen size plays no part; the match value left over from the loop has no
    // effect either.
    EXPECT_EQ(s.computeScaleFactor(100, 100), 2.0f);
}

TEST_F(LayoutTest, ResizingTheScreenKeepsAnchoredPositions) {
    Canvas& canvas = makeCanvas();
    GameObject& corner = element(canvas.transform(), "corner", {1, 1}, {-50, -30}, {40, 40});
    GameObject& panel = element(canvas.transform(), "panel", {0, 0}, {0, 0}, {0, 0});
    auto& prt = *panel.getComponent<RectTransform>();
    prt.setAnchors({0, 0}, {1, 1});
    // Stretched anchors with a delta of -100 inset the panel by 50 on each side, so it follows the
    // screen: 1280 x 800 becomes 1180 x 700.
    prt.setSizeDelta({-100, -100});
    GameObject& inPanel = element(panel.transform(), "inPanel", {1, 0}, {-10, 10}, {20, 20});

    Screen::setSize(1280, 800);
    canvas.refreshLayout();
    const glm::vec3 c = corner.transform().position();
    // The anchor sits in the upper-right corner, so the element keeps its distance from it: (1280
    // - 50, 800 - 30).
    expectNear({c.x, c.y}, {1230, 770});
    EXPECT_EQ(prt.rect().size(), glm::vec2(1180, 700));
    const glm::vec3 p = inPanel.transform().position();
    expectNear({p.x, p.y}, {1220, 60});  // 50 in from the right and bottom, then (-10, 10)
    expectNear(inPanel.getComponent<RectTransform>()->anchoredPosition(), {-10, 10});
}

// Screen point -> local point of a 200 x 100 rectangle placed at screen (600, 300), for an overlay and
// for a camera canvas (which must give the same answers, as it fills the camera's view).
TEST_F(LayoutTest, ScreenToLocalTable) {
    struct Case {
        const char* what;
        glm::vec2 pivot;
        glm::vec2 screen;
        glm::vec2 local;
        bool inside;
    };
    const Case cases[] = {
        {"centre, centred pivot", {0.5f, 0.5f}, {600, 300}, {0, 0}, true},
        {"upper-right corner", {0.5f, 0.5f}, {700, 350}, {100, 50}, true},
        {"just outside", {0.5f, 0.5f}, {701, 300}, {101, 0}, false},
        {"pivot bottom-left", {0, 0}, {650, 320}, {50, 20}, true},
        {"pivot bottom-left, left of it", {0, 0}, {590, 320}, {-10, 20}, false},
        {"pivot top-right", {1, 1}, {550, 280}, {-50, -20}, true},
    };
    for (int mode = 0; mode < 2; ++mode) {
        Canvas& canvas = makeCanvas(mode == 0 ? "overlay" : "camera");
        if (mode == 1) {
            GameObject& camObj = GameObject::create("cam");
            // An offset and turned camera keeps world and screen axes apart, so a result that
            // ignored the camera's pose would not match the table.
            camObj.transform().setPosition({5, 1, -20});
            camObj.transform().setEulerAngles({0, 30, 0});
            canvas.renderMode = RenderMode::ScreenSpaceCamera;
            canvas.worldCamera = &camObj.addComponent<Camera>();
            canvas.planeDistance = 10;
        }
        // Null in the overlay pass, which selects the path without a ray.
        const Camera* cam = canvas.worldCamera.get();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(mode == 0 ? "overlay: " : "camera: ") + c.what);
            GameObject& e = element(canvas.transform(), c.what, {0, 0}, {600, 300}, {200, 100});
            auto& rt = *e.getComponent<RectTransform>();
            rt.setPivot(c.pivot);
            // The pivot, not the centre, lands on (600, 300), so the expected local point is the
            // screen offset from there: (590, 320) gives (-10, 20). The pivot then decides what is
            // inside; with (0, 0) the rectangle covers x from 0 to 200, so -10 misses.
            rt.setAnchoredPosition({600, 300});
            const auto local = screenToLocalInRect(rt, c.screen, cam);
            ASSERT_TRUE(local);
            // The tolerance is wider than the default to leave room for rounding in the camera's
            // ray and plane arithmetic.
            expectNear(*local, c.local, 2e-3f);
            // The edge counts as inside: (700, 350) is exactly the upper-right corner, while one
            // pixel further right is out.
            EXPECT_EQ(rectContainsScreenPoint(rt, c.screen, cam), c.inside);
            destroy(e);
        }
        stepFrames(1);
    }
}

// Conversion needs a ray that meets the rectangle's plane in front of the camera and a transform
// that can be inverted. When either is lacking the optional is empty, so callers must test it
// before use.
TEST_F(LayoutTest, ScreenToLocalReportsFailure) {
    GameObject& camObj = GameObject::create("cam");
    Camera& cam = camObj.addComponent<Camera>();
    Canvas& canvas = makeCanvas();
    canvas.renderMode = RenderMode::ScreenSpaceCamera;
    canvas.worldCamera = &cam;
    canvas.refreshLayout();

    // Seen edge-on: the centre ray runs along the turned rectangle's plane.
    GameObject& edgeOn = element(canvas.transform(), "edgeOn", {0.5f, 0.5f}, {0, 0}, {100, 100});
    edgeOn.transform().setLocalEulerAngles({0, 90, 0});
    EXPECT_FALSE(screenToLocalInRect(*edgeOn.getComponent<RectTransform>(), {960, 540}, &cam));
    // Tilted back so the rays through the upper half meet its plane only behind the camera.
    GameObject& tilted = element(canvas.transform(), "tilted", {0.5f, 0.5f}, {0, -200}, {100, 100});
    tilted.transform().setLocalEulerAngles({-89.9f, 0, 0});
    EXPECT_FALSE(screenToLocalInRect(*tilted.getComponent<RectTransform>(), {960, 1000}, &cam));
    // The same plane lies below the camera, so a ray through the lower half of the screen does
    // reach it.
    EXPECT_TRUE(screenToLocalInRect(*tilted.getComponent<RectTransform>(), {960, 100}, &cam));
    // Scaled to nothing (a closing animation) is never hit.
    GameObject& shrunk = element(canvas.transform(), "shrunk", {0.5f, 0.5f}, {0, 0}, {100, 100});
    shrunk.transform().setLocalScale({0, 0, 1});
    // A scale of zero has no inverse, so the world point cannot be turned into a local one even
    // though the ray meets the plane.
    EXPECT_FALSE(screenToLocalInRect(*shrunk.getComponent<RectTransform>(), {960, 540}, &cam));
    EXPECT_FALSE(rectContainsScreenPoint(*shrunk.getComponent<RectTransform>(), {960, 540}, &cam));

    // A world-space canvas behind the camera.
    Canvas& world = makeCanvas("world");
    world.renderMode = RenderMode::WorldSpace;
    world.transform().setPosition({0, 0, -10});
    auto& wrt = *world.getComponent<RectTransform>();
    wrt.setSizeDelta({100, 100});
    // The camera looks along +z from the origin: at z = -10 the plane is hit only backwards, and
    // at z = 10 the centre ray meets it at the pivot.
    EXPECT_FALSE(screenToLocalInRect(wrt, {960, 540}, &cam));
    world.transform().setPosition({0, 0, 10});
    const auto hit = screenToLocalInRect(wrt, {960, 540}, &cam);
    ASSERT_TRUE(hit);
    expectNear(*hit, {0, 0});
}

TEST_F(LayoutTest, CameraCanvasWithoutCameraActsAsOverlay) {
    Canvas& canvas = makeCanvas();
    canvas.renderMode = RenderMode::ScreenSpaceCamera;
    canvas.refreshLayout();
    EXPECT_EQ(canvas.eventCamera(), nullptr);
    const glm::vec3 p = canvas.transform().position();
    // Half the screen in pixels, which is where an overlay canvas has its centre.
    expectNear({p.x, p.y}, {960, 540});
}

TEST_F(LayoutTest, ImageFillNativeSizeAndAspect) {
    Canvas& canvas = makeCanvas();
    GameObject& o = element(canvas.transform(), "img", {0.5f, 0.5f}, {0, 0}, {200, 100});
    auto& img = o.addComponent<Image>();
    img.setFillAmount(1.5f);
    EXPECT_EQ(img.fillAmount(), 1.0f);
    img.setFillAmount(-1);
    EXPECT_EQ(img.fillAmount(), 0.0f);
    // NaN fails every ordered comparison, so std::clamp would hand it on; the setter must leave a
    // usable number instead.
    img.setFillAmount(std::nanf(""));
    EXPECT_EQ(img.fillAmount(), 0.0f);

    img.setNativeSize();  // no sprite: nothing
    EXPECT_EQ(o.getComponent<RectTransform>()->sizeDelta(), glm::vec2(200, 100));
    img.sprite = UiAssets::addSprite("icon", 64, 64);
    EXPECT_EQ(UiAssets::sprite("icon"), img.sprite);
    EXPECT_EQ(img.drawnRect(), (Rect{-100, -50, 200, 100})) << "stretched";
    img.preserveAspect = true;
    // A square sprite in a 200 x 100 rectangle is limited by the height: 100 x 100, centred,
    // leaving 50 free on the left and right.
    EXPECT_EQ(img.drawnRect(), (Rect{-50, -50, 100, 100}));
    img.setNativeSize();
    EXPECT_EQ(o.getComponent<RectTransform>()->sizeDelta(), glm::vec2(64, 64));
    // Clears earlier entries so that the single message counted below can only come from these
    // lookups.
    log().clear();
    EXPECT_EQ(UiAssets::findSprite("missing"), nullptr);
    EXPECT_TRUE(log().entries().empty()) << "the quiet lookup leaves the report to its caller";
    EXPECT_EQ(UiAssets::sprite("missing"), nullptr);
    ASSERT_EQ(log().entries().size(), 1u);
    EXPECT_EQ(log().entries()[0].text, "UiAssets: no sprite named 'missing'");
    // Asking twice by name must give the same font, so fonts can be compared by identity.
    EXPECT_EQ(UiAssets::font("Sans"), UiAssets::font("Sans"));
}

TEST_F(LayoutTest, CanvasGroupsCombineDownTheHierarchy) {
    GameObject& a = GameObject::create("a");
    GameObject& b = GameObject::create("b");
    GameObject& c = GameObject::create("c");
    b.transform().setParent(&a.transform());
    c.transform().setParent(&b.transform());
    auto& ga = a.addComponent<CanvasGroup>();
    auto& gb = b.addComponent<CanvasGroup>();
    ga.alpha = 0.5f;
    gb.alpha = 0.5f;
    ga.interactable = false;
    gb.blocksRaycasts = false;
    // The object asked about has no group of its own; the state is gathered from its ancestors.
    // Alphas multiply (0.5 * 0.5 = 0.25), while one false flag anywhere on the way makes the
    // combined flag false.
    GroupState s = effectiveGroupState(c);
    EXPECT_FLOAT_EQ(s.alpha, 0.25f);
    EXPECT_FALSE(s.interactable);
    EXPECT_FALSE(s.blocksRaycasts);
    // The walk now ends at this group, so the parent's alpha and its interactable flag drop out,
    // but the group's own values still count.
    gb.ignoreParentGroups = true;
    s = effectiveGroupState(c);
    EXPECT_FLOAT_EQ(s.alpha, 0.5f);
    EXPECT_TRUE(s.interactable);
    // A disabled group is skipped together with its ignoreParentGroups flag, so the outer group
    // applies again: alpha 0.5 is now the parent's, and so is the false interactable.
    gb.setEnabled(false);
    s = effectiveGroupState(c);
    EXPECT_FLOAT_EQ(s.alpha, 0.5f);
    EXPECT_FALSE(s.interactable);
    EXPECT_TRUE(s.blocksRaycasts);
}

}  // namespace
