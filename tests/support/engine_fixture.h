#pragma once
// The fixture every game test stands on: a fresh engine with class-wide state reset, a fixed frame time,
// a temporary data folder, a captured log and a seeded random generator.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace testing_support {

class EngineTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    EngineTest();
    ~EngineTest() override;

    engine::Engine& eng() { return *engine_; }
    engine::LogCapture& log() { return *log_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }

    // Steps whole frames of the fixed frame time.
    void stepFrames(int frames) { engine_->stepFrames(frames, frameTime_); }
    // Steps as many frames as cover `seconds` of real time.
    void stepSeconds(double seconds);
    // Steps until the predicate holds or the frame limit passes; returns whether it held.
    bool stepUntil(const std::function<bool()>& done, int maxFrames = 100000);
    void setFrameTime(double seconds) { frameTime_ = seconds; }
    double frameTime() const { return frameTime_; }

private:
    std::filesystem::path dataDir_;
    std::unique_ptr<engine::LogCapture> log_;
    std::unique_ptr<engine::Engine> engine_;
    double frameTime_ = kFrame;
};

}  // namespace testing_support
