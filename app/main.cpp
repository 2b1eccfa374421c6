// huerto: boots the engine, registers the content and runs the main loop.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "content/scenes/scene_registry.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/io/data_folder.h"
#include "engine/io/preferences.h"

namespace {

struct Options {
    bool headless = false;
    std::optional<long long> frames;
    std::optional<double> seconds;
    double fixedDt = 1.0 / 60.0;
    std::string scene;
    std::string dataDir;
    std::optional<unsigned long long> seed;
    std::optional<engine::InputReplay> input;
};

void printUsage() {
    std::puts(
        "usage: huerto [options]\n"
        "  --headless        run without a window (the only mode so far)\n"
        "  --frames N        stop after N frames\n"
        "  --seconds S       stop after S seconds of game time\n"
        "  --fixed-dt S      frame time of a headless run (default 1/60)\n"
        "  --scene NAME      scene to open instead of the first one\n"
        "  --data-dir DIR    folder for saved files (default $XDG_DATA_HOME/huerto)\n"
        "  --seed N          seed of the random generator\n"
        "  --input FILE      play a recorded input file (format in engine/input/input_replay.h)\n"
        "  --help            show this text");
}

int usageError(const std::string& message) {
    std::fprintf(stderr, "huerto: %s (see --help)\n", message.c_str());
    return 2;
}

template <class T>
std::optional<T> parseNumber(std::string_view text) {
    try {
        std::size_t used = 0;
        const std::string s(text);
        T value;
        if constexpr (std::is_same_v<T, double>)
            value = std::stod(s, &used);
        else if constexpr (std::is_same_v<T, long long>)
            value = std::stoll(s, &used);
        else
            value = std::stoull(s, &used);
        if (used != s.size()) return std::nullopt;
        return value;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string_view(argv[++i]);
        };
        if (arg == "--help" || arg == "-h") {
            printUsage();
            return 0;
        } else if (arg == "--headless") {
            opt.headless = true;
        } else if (arg == "--frames") {
            auto v = value();
            auto n = v ? parseNumber<long long>(*v) : std::nullopt;
            if (!n || *n < 0) return usageError("--frames needs a whole number of at least 0");
            opt.frames = *n;
        } else if (arg == "--seconds") {
            auto v = value();
            auto n = v ? parseNumber<double>(*v) : std::nullopt;
            if (!n || !(*n >= 0)) return usageError("--seconds needs a number of at least 0");
            opt.seconds = *n;
        } else if (arg == "--fixed-dt") {
            auto v = value();
            auto n = v ? parseNumber<double>(*v) : std::nullopt;
            if (!n || !(*n > 0) || *n > 1) return usageError("--fixed-dt needs a number in (0, 1]");
            opt.fixedDt = *n;
        } else if (arg == "--scene") {
            auto v = value();
            if (!v || v->empty()) return usageError("--scene needs a scene name");
            opt.scene = std::string(*v);
        } else if (arg == "--data-dir") {
            auto v = value();
            if (!v || v->empty()) return usageError("--data-dir needs a folder");
            opt.dataDir = std::string(*v);
        } else if (arg == "--seed") {
            auto v = value();
            auto n = v ? parseNumber<unsigned long long>(*v) : std::nullopt;
            if (!n) return usageError("--seed needs a whole number");
            opt.seed = *n;
        } else if (arg == "--input") {
            auto v = value();
            if (!v || v->empty()) return usageError("--input needs a file");
            std::string error;
            opt.input = engine::InputReplay::load(std::string(*v), &error);
            if (!opt.input) return usageError("bad input file: " + error);
        } else {
            return usageError("unknown option '" + std::string(arg) + "'");
        }
    }

    if (!opt.dataDir.empty()) engine::setDataFolder(opt.dataDir);
    engine::Engine eng;
    if (opt.seed) eng.random().setSeed(*opt.seed);
    if (opt.input) engine::Input::system().playReplay(std::move(*opt.input));
    content::registerScenes(eng);
    const std::string first = opt.scene.empty() ? content::firstScene() : opt.scene;
    if (!eng.hasScene(first)) {
        std::string known;
        for (auto& n : eng.sceneNames()) known += (known.empty() ? "" : ", ") + n;
        return usageError("unknown scene '" + first + "' (known: " + known + ")");
    }
    eng.onShutdown([] { engine::Preferences::shared().save(); });
    if (!opt.headless) engine::Log::info("No window support yet: running headless");
    eng.loadSceneNow(first);

    // A bounded run steps as fast as it can; an open-ended one keeps pace with the clock.
    const bool bounded = opt.frames || opt.seconds;
    const auto startWall = std::chrono::steady_clock::now();
    long long frame = 0;
    while (!eng.quitRequested()) {
        if (opt.frames && frame >= *opt.frames) break;
        if (opt.seconds && eng.time().time + 1e-9 >= *opt.seconds) break;
        eng.step(opt.fixedDt);
        ++frame;
        if (!bounded) {
            const auto due = startWall + std::chrono::duration<double>(frame * opt.fixedDt);
            std::this_thread::sleep_until(due);
        }
    }
    eng.shutdown();
    return 0;
}
