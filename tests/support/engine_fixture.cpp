/*
 * Gives each test its own engine and temporary data folder, set up before the engine is built and
 * dropped after it, with helpers that advance it by fixed frames.
 */
#include "support/engine_fixture.h"

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <string>

#include "engine/io/data_folder.h"
#include "engine/io/preferences.h"

namespace testing_support {

namespace {
std::filesystem::path freshFolder() {
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The pid separates test processes running at once, the counter fixtures within one.
    std::string name = "huerto-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    if (info) name += std::string("-") + info->name();
    // Parameterized test names contain slashes, which would nest folders.
    for (char& c : name)
        if (c == '/') c = '_';
    auto path = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}
}  // namespace

EngineTest::EngineTest() : dataDir_(freshFolder()) {
    engine::setDataFolder(dataDir_);
    engine::Preferences::resetShared();
    log_ = std::make_unique<engine::LogCapture>();
    engine_ = std::make_unique<engine::Engine>();
    engine_->random().setSeed(12345);
}

EngineTest::~EngineTest() {
    // The engine goes first, while its log capture and data folder still exist.
    engine_.reset();
    engine::Preferences::resetShared();
    log_.reset();
    engine::setDataFolder({});
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
}

void EngineTest::stepSeconds(double seconds) {
    // Rounds to nearest: 0.51 s at 1/60 s is 30.6, so 31 frames.
    const int frames = static_cast<int>(std::llround(seconds / frameTime_));
    stepFrames(frames);
}

bool EngineTest::stepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        engine_->step(frameTime_);
    }
    // Catches a condition met by the last step.
    return done();
}

}  // namespace testing_support
