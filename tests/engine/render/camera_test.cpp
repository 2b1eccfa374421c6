/*
 * Checks how a camera maps world points to pixels and back, and which camera counts as the main
 * one. Screen points have their origin at the bottom left and carry the distance along the view
 * direction in z, which is what lets a pixel be turned back into a world point. The first test
 * compares against values worked out by hand, while the second goes there and back with a turned
 * camera and another screen size. The last test changes tags and enabled states step by step, so
 * its order of calls matters.
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/math/rotation.h"
#include "engine/render/screen.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

class CameraTest : public testing_support::EngineTest {
protected:
    // The default tag makes the camera a candidate for Camera::main(); pass another tag to keep it
    // out.
    Camera& makeCamera(const char* name = "cam", const char* tag = "MainCamera") {
        GameObject& o = GameObject::create(name);
        o.tag = tag;
        return o.addComponent<Camera>();
    }
};

void expectNear(const glm::vec3& a, const glm::vec3& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(CameraTest, WorldToScreenTable) {
    Camera& cam = makeCamera();  // at the origin looking along +Z, 60 degrees, 1920 x 1080
    // Half of the 60 degree vertical view. At depth 10 the visible half height is 10 * tan(30) =
    // 5.77, and the half width is that times the aspect.
    const float t = std::tan(glm::radians(30.0f));
    const float aspect = 1920.0f / 1080.0f;
    struct Case {
        const char* what;
        glm::vec3 world;
        glm::vec3 screen;
    };
    // Half-way to the right edge gives 960 + 0.5 * 960 = 1440 at any depth. The same offset behind
    // the camera is mirrored to 960 - 480 = 480.
    const Case cases[] = {
        {"centre", {0, 0, 10}, {960, 540, 10}},
        {"top edge", {0, 10 * t, 10}, {960, 1080, 10}},
        {"bottom-left corner", {-10 * t * aspect, -10 * t, 10}, {0, 0, 10}},
        {"right half-way, farther", {20 * t * aspect * 0.5f, 0, 20}, {1440, 540, 20}},
        // Behind the camera the depth is negative and x, y come out mirrored through the centre.
        {"behind, right and up", {5 * t * aspect * 0.5f, 5 * t * 0.5f, -5}, {480, 270, -5}},
        {"straight behind", {0, 0, -3}, {960, 540, -3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectNear(cam.worldToScreenPoint(c.world), c.screen, 0.05f);
    }
    // In the camera plane itself: finite, and not in front.
    const glm::vec3 side = cam.worldToScreenPoint({1, 0, 0});
    EXPECT_TRUE(std::isfinite(side.x) && std::isfinite(side.y));
    EXPECT_LE(side.z, 0.0f);
}

TEST_F(CameraTest, MovedCameraRoundTripsAndRaysHitWhatTheyProject) {
    Camera& cam = makeCamera();
    cam.fieldOfView = 45;
    cam.transform().setPosition({3, 2, -7});
    cam.transform().setEulerAngles({20, -35, 10});
    // Changed after the camera was made, so its pixel size and aspect have to follow the screen.
    Screen::setSize(800, 600);
    EXPECT_EQ(cam.pixelWidth(), 800);
    EXPECT_FLOAT_EQ(cam.aspect(), 800.0f / 600.0f);

    const glm::vec3 points[] = {{0, 0, 0}, {4, -1, 5}, {-2, 3, 1}};
    for (const auto& p : points) {
        const glm::vec3 s = cam.worldToScreenPoint(p);
        // Makes sure the sample is in front of the camera, where the round trip and the ray are
        // meaningful.
        ASSERT_GT(s.z, 0.0f);
        expectNear(cam.screenToWorldPoint(s), p);
        expectNear(cam.viewportToWorldPoint(cam.worldToViewportPoint(p)), p);
        const Ray ray = cam.screenPointToRay({s.x, s.y});
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        // The ray passes through the point, and starts on the near plane.
        const glm::vec3 toPoint = p - ray.origin;
        const float along = glm::dot(toPoint, ray.direction);
        expectNear(ray.getPoint(along), p);
        // The near distance is measured along the view direction. A ray away from the centre
        // starts farther from the camera than that, so its plain distance would not match.
        EXPECT_NEAR(glm::dot(ray.origin - cam.transform().position(), cam.transform().forward()),
                    cam.nearClipPlane, 1e-4f);
    }
    // 400 / 800 = 0.5 and 150 / 600 = 0.25, while the depth passes through unchanged.
    expectNear(cam.screenToViewportPoint({400, 150, 2}), {0.5f, 0.25f, 2});
    expectNear(cam.viewportToScreenPoint({0.5f, 0.25f, 2}), {400, 150, 2});
}

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& untagged = makeCamera("other", "Untagged");
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& first = makeCamera("first");
    Camera& second = makeCamera("second");
    EXPECT_EQ(Camera::main(), &first);
    first.setEnabled(false);
    EXPECT_EQ(Camera::main(), &second);
    // The component itself stays enabled; an inactive object is enough to rule its camera out.
    second.gameObject().setActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // The tag is looked up at the time of the call, so a change made after creation counts.
    untagged.gameObject().tag = "MainCamera";
    EXPECT_EQ(Camera::main(), &untagged);
    first.setEnabled(true);
    EXPECT_EQ(Camera::main(), &untagged) << "created before the others";
    destroy(untagged.gameObject());
    // The destroyed camera is gone after this frame, and the choice falls to the next one in order
    // of creation.
    stepFrames(1);
    EXPECT_EQ(Camera::main(), &first);
}

}  // namespace
