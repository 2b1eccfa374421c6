// huerto: boots the engine, registers the content and runs the main loop.
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/quit_signals.h"
#include "content/scenes/scene_registry.h"
#include "content/templates/ability_templates.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/io/data_folder.h"
#include "engine/io/preferences.h"
#include "engine/io/preferences_autosave.h"

namespace {

int usageError(const std::string& message) {
    std::fprintf(stderr, "huerto: %s (see --help)\n", message.c_str());
    return 2;
}

void applyPreference(const app::PreferenceSetting& setting) {
    engine::Preferences& prefs = engine::Preferences::shared();
    if (const int* i = std::get_if<int>(&setting.value))
        prefs.setInt(setting.key, *i);
    else if (const float* f = std::get_if<float>(&setting.value))
        prefs.setFloat(setting.key, *f);
    else
        prefs.setString(setting.key, std::get<std::string>(setting.value));
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    app::CommandLine cl = app::parseCommandLine(args);
    if (cl.exitCode) {
        if (!cl.output.empty()) std::fputs(cl.output.c_str(), stdout);
        return cl.error.empty() ? *cl.exitCode : usageError(cl.error);
    }
    app::LaunchOptions& opt = cl.options;

    app::QuitSignals::install();
    if (!opt.dataDir.empty()) engine::setDataFolder(opt.dataDir);
    engine::Engine eng;
    if (opt.seed) eng.random().setSeed(*opt.seed);
    if (opt.input) engine::Input::system().playReplay(std::move(*opt.input));
    content::registerScenes(eng);
    content::registerAbilityTemplates(eng);
    const std::string first = opt.scene.empty() ? content::firstScene() : opt.scene;
    if (!eng.hasScene(first)) {
        std::string known;
        for (auto& n : eng.sceneNames()) known += (known.empty() ? "" : ", ") + n;
        return usageError("unknown scene '" + app::escapeForMessage(first) + "' (known: " + known + ")");
    }
    eng.service<engine::PreferencesAutosave>();
    eng.onShutdown([] { engine::Preferences::saveShared(); });
    if (!opt.headless) engine::Log::info("No window support yet: running headless");
    eng.loadSceneNow(first);
    // Changes made while the scene runs, like any a menu would make: saved at the next scene or the exit.
    for (const auto& setting : opt.preferences) applyPreference(setting);
    engine::Log::info("Running scene '" + app::escapeForMessage(first) + "'");

    // A bounded run steps as fast as it can; an open-ended one keeps pace with the clock. Unscaled time
    // bounds --seconds, so a paused game (time scale 0) still ends.
    const bool bounded = opt.frames || opt.seconds;
    const auto startWall = std::chrono::steady_clock::now();
    long long frame = 0;
    while (!eng.quitRequested()) {
        if (opt.frames && frame >= *opt.frames) break;
        if (opt.seconds && eng.time().unscaledTime + 1e-9 >= *opt.seconds) break;
        eng.step(opt.fixedDt);
        ++frame;
        if (int signal = app::QuitSignals::received()) {
            engine::Log::info(std::string("Quitting on ") + app::QuitSignals::name(signal));
            break;
        }
        if (!bounded)
            app::QuitSignals::sleepUntil(
                startWall + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                std::chrono::duration<double>(static_cast<double>(frame) * opt.fixedDt)));
    }
    eng.shutdown();
    return 0;
}
