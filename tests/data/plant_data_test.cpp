// A plant kind as a sticker-pack reward, and its random sounds.
#include <gtest/gtest.h>

#include <set>

#include "data/Scrb_PlantData.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "support/engine_fixture.h"

namespace {

using PlantDataTest = testing_support::EngineTest;

TEST_F(PlantDataTest, RewardFaceReadsTheKindAndFallsBackToTheIcon) {
    Scrb_PlantData d;
    d.plantId = 7;
    d.plantName = "Girasol";
    d.icon = engine::UiAssets::addSprite("girasol", 64, 64);
    // The plant is read through the reward interface, the way code that knows only rewards sees
    // it.
    const IStickerPackReward& reward = d;
    EXPECT_EQ(reward.RewardId(), 7);
    EXPECT_EQ(reward.RewardName(), "Girasol");
    EXPECT_EQ(reward.RewardIcon(), d.icon);
    EXPECT_EQ(reward.RewardDropImage(), d.icon);
    // Once a drop image is set it takes precedence over the icon, which until now stood in for it.
    d.dropImage = engine::UiAssets::addSprite("girasol_drop", 128, 128);
    EXPECT_EQ(reward.RewardDropImage(), d.dropImage);
}

TEST_F(PlantDataTest, RandomClipsComeFromTheListAndAnEmptyListPlaysNothing) {
    Scrb_PlantData d;
    d.plantSoundVolume = 0.25f;
    // An empty list yields a null clip, and playing from one must not leave an audio source
    // behind.
    EXPECT_EQ(Scrb_PlantData::GetRandomClip({}), nullptr);
    d.PlayRandomClip({}, {1, 2, 3});
    EXPECT_TRUE(engine::findAll<engine::AudioSource>().empty());

    const Scrb_PlantData::ClipList clips = {engine::AudioClip::create("a", 1),
                                            engine::AudioClip::create("b", 1),
                                            engine::AudioClip::create("c", 1)};
    std::set<engine::AudioClipPtr> seen;
    // With three equally likely clips, the chance that a given one is missed in 200 draws is
    // (2/3)^200, about 6e-36, so the test does not fail by bad luck. The equality below also shows
    // that nothing outside the list is returned.
    for (int i = 0; i < 200; ++i) seen.insert(Scrb_PlantData::GetRandomClip(clips));
    EXPECT_EQ(seen, std::set<engine::AudioClipPtr>(clips.begin(), clips.end()));

    // Playing creates one source at the given position, with the plant's own volume.
    d.PlayRandomClip(clips, {1, 2, 3});
    auto sources = engine::findAll<engine::AudioSource>();
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_TRUE(seen.count(sources[0]->clip));
    EXPECT_FLOAT_EQ(sources[0]->volume, 0.25f);
    EXPECT_EQ(sources[0]->transform().position(), glm::vec3(1, 2, 3));
}

}  // namespace
