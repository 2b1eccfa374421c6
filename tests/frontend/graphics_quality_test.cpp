/*
 * Checks that one quality level decides five static flags, that an effect's filter applies those
 * flags when the effect is created, and that the level-of-detail manager limits its values and
 * hands them to the engine's global quality settings. Since flags and settings are shared state,
 * the order of calls matters: the level is set before an effect is built, and the last values
 * given to the first manager are the ones expected after a scene load.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "data/Scr_GraphicsQuality.h"
#include "engine/core/game_object.h"
#include "engine/display/quality_settings.h"
#include "engine/fx/light.h"
#include "engine/fx/particle_system.h"
#include "frontend/Scr_LODManager.h"
#include "frontend/Scr_VFXQualityFilter.h"
#include "support/engine_fixture.h"

namespace {

using GQ = Scr_GraphicsQuality;
using engine::QualitySettings;
using GraphicsQualityTest = testing_support::EngineTest;

TEST_F(GraphicsQualityTest, LevelsSetTheFiveFlags) {
    // Has to be read before the first SetLevel below, which overwrites the starting state.
    EXPECT_TRUE(GQ::ShadowsEnabled() && GQ::GrassEnabled() && GQ::PostProcessingEnabled() &&
                GQ::ParticlesEnabled() && GQ::DynamicLightsEnabled())
        << "all on until a quality is applied";
    struct Case {
        int level;
        bool shadows, grass, post, particles, lights;
    };
    // Level 1 drops only grass and post-processing. A level outside 0 to 2 turns everything off
    // like level 0, so 7 is not brought down to 2.
    const Case cases[] = {
        {2, true, true, true, true, true},       {1, true, false, false, true, true},
        {0, false, false, false, false, false},  {7, false, false, false, false, false},
        {-1, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        GQ::SetLevel(c.level);
        EXPECT_EQ(GQ::ShadowsEnabled(), c.shadows) << c.level;
        EXPECT_EQ(GQ::GrassEnabled(), c.grass) << c.level;
        EXPECT_EQ(GQ::PostProcessingEnabled(), c.post) << c.level;
        EXPECT_EQ(GQ::ParticlesEnabled(), c.particles) << c.level;
        EXPECT_EQ(GQ::DynamicLightsEnabled(), c.lights) << c.level;
    }
}

// The filter switches these off in different ways: the light as a component, the particles through
// their game object.
struct Effect {
    engine::Light* light;
    engine::ParticleSystem* particles;
};

// An effect template's instance: the filter's lists are set before its creation callback, as a template's
// are.
Effect createEffect() {
    auto& root = engine::GameObject::create("Effect");
    root.setActive(false);
    auto& light = engine::GameObject::create("Light").addComponent<engine::Light>();
    auto& particles = engine::GameObject::create("Sparks").addComponent<engine::ParticleSystem>();
    light.transform().setParent(&root.transform());
    particles.transform().setParent(&root.transform());
    auto& filter = root.addComponent<Scr_VFXQualityFilter>();
    // The null entry stands for an unfilled slot in the list, which the filter has to skip.
    filter.lucesAFiltrar = {&light, nullptr};
    filter.particulasAFiltrar = {&particles};
    // Waking the root runs the filter, so the returned parts already have their final state
    // without a frame stepped.
    root.setActive(true);
    return {&light, &particles};
}

TEST_F(GraphicsQualityTest, EffectsFollowTheFlagsInForceWhenTheyAreCreated) {
    GQ::SetLevel(1);
    const Effect media = createEffect();
    EXPECT_TRUE(media.light->enabled());
    EXPECT_TRUE(media.particles->gameObject().activeSelf());

    GQ::SetLevel(0);
    const Effect baja = createEffect();
    EXPECT_FALSE(baja.light->enabled());
    EXPECT_FALSE(baja.particles->gameObject().activeSelf());
    EXPECT_TRUE(media.light->enabled()) << "an earlier effect keeps its state";
    EXPECT_TRUE(media.particles->gameObject().activeSelf());

    // Raising the level and stepping a frame shows that the filter does not keep following the
    // flags.
    GQ::SetLevel(2);
    stepFrames(1);
    EXPECT_FALSE(baja.light->enabled()) << "never switched back on";
}

TEST_F(GraphicsQualityTest, TheFirstLodManagerAppliesItsSettingsForTheWholeRun) {
    auto& first = engine::GameObject::create("LOD").addComponent<Scr_LODManager>();
    EXPECT_EQ(Scr_LODManager::Instance(), &first);
    EXPECT_FLOAT_EQ(QualitySettings::lodBias(), 1.2f);
    EXPECT_EQ(QualitySettings::maximumLODLevel(), 0);
    EXPECT_FLOAT_EQ(QualitySettings::lodCrossFadeDuration(), 0.5f);

    // The bias is kept within 0.1 to 3: 5 becomes 3 and 0.05 becomes 0.1. NaN fails every ordered
    // comparison, so it needs care to end at 0.1. The final 2 stays in force and is expected again
    // after the scene load.
    const std::pair<float, float> biases[] = {{5, 3}, {0.05f, 0.1f}, {std::nanf(""), 0.1f}, {2, 2}};
    for (auto [asked, applied] : biases) {
        first.SetLODBias(asked);
        EXPECT_FLOAT_EQ(first.lodBias, applied);
        EXPECT_FLOAT_EQ(QualitySettings::lodBias(), applied);
    }
    // Levels are kept within 0 to 3, so -1 becomes 0 and 9 becomes 3.
    const std::pair<int, int> levels[] = {{-1, 0}, {9, 3}, {2, 2}};
    for (auto [asked, applied] : levels) {
        first.SetMaximumLODLevel(asked);
        EXPECT_EQ(first.maximumLODLevel, applied);
        EXPECT_EQ(QualitySettings::maximumLODLevel(), applied);
    }

    eng().registerScene("Next", [] {
        auto& o = engine::GameObject::create("LOD");
        o.setActive(false);
        auto& second = o.addComponent<Scr_LODManager>();
        // Both values differ from the first manager's, so the checks after the load would show it
        // if the second one applied them.
        second.lodBias = 0.5f;
        second.crossFadeHabilitado = false;
        o.setActive(true);
    });
    eng().loadScene("Next");
    // loadScene only asks for the load, which happens as a frame ends; the further frame gives the
    // second manager time to be removed.
    stepFrames(2);
    EXPECT_EQ(Scr_LODManager::Instance(), &first) << "survives the load; the second removed itself";
    EXPECT_EQ(eng().findAll<Scr_LODManager>().size(), 1u);
    EXPECT_FLOAT_EQ(QualitySettings::lodBias(), 2);
    EXPECT_FLOAT_EQ(QualitySettings::lodCrossFadeDuration(), 0.5f);
}

}  // namespace
