// huerto: boots the engine, registers the content and runs the main loop.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/net_launch.h"
#include "app/quit_signals.h"
#include "app/room_pilot.h"
#include "app/state_digest.h"
#include "combat/GameInput.h"
#include "content/scenes/scene_registry.h"
#include "content/templates/game_templates.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/display/application.h"
#include "engine/input/input.h"
#include "engine/io/data_folder.h"
#include "engine/io/file_io.h"
#include "engine/io/preferences.h"
#include "engine/io/preferences_autosave.h"
#include "engine/io/screenshot.h"
#include "engine/net/room_service.h"
#include "engine/render/gl/gl_window.h"

namespace {

// Gives back 2, the code parseCommandLine() uses for a bad command line, so callers can report and
// leave in one statement.
int usageError(const std::string& message) {
    std::fprintf(stderr, "huerto: %s (see --help)\n", message.c_str());
    return 2;
}

// The last branch takes whatever is neither int nor float; with a fourth type in the variant,
// std::get would throw here.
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
    // Skips the program name; with argc 0 the range is empty. The views point into argv, which
    // lasts for the whole run.
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    app::CommandLine cl = app::parseCommandLine(args);
    // Help carries output and no error, so it goes to stdout with code 0; a refusal carries an
    // error and ends in usageError().
    if (cl.exitCode) {
        if (!cl.output.empty()) std::fputs(cl.output.c_str(), stdout);
        return cl.error.empty() ? *cl.exitCode : usageError(cl.error);
    }
    app::LaunchOptions& opt = cl.options;

    app::QuitSignals::install();
    // Comes before the engine is built and the preferences are used, so that main reaches no saved
    // file under the default folder first.
    if (!opt.dataDir.empty()) engine::setDataFolder(opt.dataDir);
    engine::Engine eng;
    // Seeded before a scene loads, so that random draws made while loading belong to the
    // repeatable run too.
    if (opt.seed) eng.random().setSeed(*opt.seed);
    if (opt.input) engine::Input::system().playReplay(std::move(*opt.input));
    content::registerScenes(eng);
    content::registerGameTemplates(eng);
    const bool networked = opt.net.mode != app::NetOptions::Mode::None;
    const std::string first = !opt.scene.empty() ? opt.scene
                              : networked        ? app::kNetworkedScene
                                                 : content::firstScene();
    // Possible only after registerScenes(). The check also covers the networked and the default
    // scene, not just a name from --scene.
    if (!eng.hasScene(first)) {
        std::string known;
        for (auto& n : eng.sceneNames()) known += (known.empty() ? "" : ", ") + n;
        return usageError("unknown scene '" + app::escapeForMessage(first) + "' (known: " + known + ")");
    }
    // Ends with 1, not 2: the command line was valid, but the session did not start.
    if (networked && !app::startNetSession(opt.net)) return 1;
    eng.service<engine::PreferencesAutosave>();
    eng.onShutdown([] { engine::Preferences::saveShared(); });
    // Set for every run, so a replay recorded in the window plays the same headless.
    GameInput::SetMobileOverride(opt.touch);
    std::unique_ptr<engine::GlWindow> window;
    if (!opt.headless) {
        std::string why;
        // From here on a null window means headless, whether it was asked for or opening failed;
        // opt.headless is not read again.
        window = engine::GlWindow::open("huerto", 1280, 720, &why);
        if (!window) engine::Log::info("No window (" + why + "): running headless");
        if (window) window->input().touchMode = opt.touch;
    }
    if (!opt.roomsHost.empty()) {
        // Set before the scene loads, so that its components find the chosen server from their
        // first call on.
        eng.service<engine::RoomService>().settings.host = opt.roomsHost;
        eng.service<engine::RoomService>().settings.port = opt.roomsPort;
    }
    eng.loadSceneNow(first);
    if (opt.roomCreate || !opt.roomJoin.empty()) {
        engine::GameObject& pilot = engine::GameObject::create("RoomPilot");
        // Keeps the pilot across scene changes; it is created after the first load and would
        // otherwise go with that scene.
        eng.dontDestroyOnLoad(pilot);
        pilot.addComponent<app::RoomPilot>().joinCode = opt.roomJoin;
    }
    // Changes made while the scene runs, like any a menu would make: saved at the next scene or the exit.
    for (const auto& setting : opt.preferences) applyPreference(setting);
    engine::Log::info("Running scene '" + app::escapeForMessage(first) + "'");

    // A bounded run steps as fast as it can; an open-ended one keeps pace with the clock. Unscaled time
    // bounds --seconds, so a paused game (time scale 0) still ends.
    // A window keeps pace with the clock unless a fixed frame time or a bound was asked for.
    const bool bounded = opt.frames || opt.seconds;
    // Only an unbounded window without --fixed-dt measures its frame time; other runs step by
    // opt.fixedDt, so equal options give equal steps.
    const bool wallClock = window && !opt.fixedDtGiven && !bounded;
    auto lastWall = std::chrono::steady_clock::now();
    bool shot = false;
    const auto startWall = std::chrono::steady_clock::now();
    long long frame = 0;
    while (!eng.quitRequested()) {
        // Tested before the step, so --frames 0 runs none and --frames 3 runs exactly three.
        if (opt.frames && frame >= *opt.frames) break;
        // The tolerance absorbs rounding: sixty steps of 1/60 may add up to a hair under 1, and
        // --seconds 1 would then run a 61st.
        if (opt.seconds && eng.time().unscaledTime + 1e-9 >= *opt.seconds) break;
        // Pumped ahead of the step under the coming frame's number, so that the step sees this
        // input. A false result ends the loop.
        if (window && !window->pumpEvents(eng.time().frameCount + 1)) break;
        double dt = opt.fixedDt;
        if (wallClock) {
            const auto now = std::chrono::steady_clock::now();
            // A stall of two seconds advances the game by 0.25 s only, and a very short frame
            // still counts as 0.0001 s, so dt is never 0.
            dt = std::clamp(std::chrono::duration<double>(now - lastWall).count(), 1e-4, 0.25);
            lastWall = now;
        }
        eng.step(dt);
        ++frame;
        if (window) window->renderFrame();
        if (opt.screenshotAt && !shot && eng.time().unscaledTime + 1e-9 >= *opt.screenshotAt) {
            // Marked before the attempt, so a failed capture is not repeated every frame. With S
            // of 0 the picture is taken after the first step.
            shot = true;
            if (engine::ScreenCapture::captureScreenshot(opt.screenshotPath))
                engine::Log::info(
                    "Screenshot written to '" + app::escapeForMessage(opt.screenshotPath) + "'" +
                    (window ? " (" + std::to_string(window->lastStats().drawCalls) + " draw calls, " +
                                  std::to_string(window->lastStats().shapes) + " shapes)"
                            : std::string()));
        }
        // Polled after the step and the drawing, so a signal lets the current frame finish and the
        // code after the loop still runs.
        if (int signal = app::QuitSignals::received()) {
            engine::Log::info(std::string("Quitting on ") + app::QuitSignals::name(signal));
            break;
        }
        // Bounded runs skip this branch. The one below schedules from startWall, not from the
        // previous frame, so late wake-ups do not add up: at 1/60, frame 120 is due two seconds
        // after the start.
        if (window && !bounded) {
            // With vsync the swap paces the loop; otherwise the target frame rate does.
            const int fps = engine::Application::targetFrameRate();
            if (fps > 0)
                app::QuitSignals::sleepUntil(lastWall +
                                             std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                 std::chrono::duration<double>(1.0 / fps)));
        } else if (!bounded || networked)
            // A networked run keeps pace with the clock even when bounded: the other machines do too.
            app::QuitSignals::sleepUntil(
                startWall + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                std::chrono::duration<double>(static_cast<double>(frame) * opt.fixedDt)));
    }
    // findService() is used because a plain lookup is wanted here; the result may be null and is
    // tested.
    if (const auto* session = eng.findService<engine::net::NetSession>(); session && networked)
        engine::Log::info(app::netStatsLine(session->stats()));
    // Taken before shutdown(), while the final scene still exists.
    if (opt.digest)
        std::printf("state digest %016llx\n", static_cast<unsigned long long>(app::stateDigest(eng)));
    // The recorder belongs to the window's input, so a headless run writes no file even when
    // --record was given.
    if (!opt.recordPath.empty() && window) {
        if (engine::writeFileAtomic(opt.recordPath, window->input().recorder().text()))
            engine::Log::info("Input recorded to '" + app::escapeForMessage(opt.recordPath) + "'");
    }
    // Runs the handler registered above, which saves the preferences, while the window still
    // exists; the window is released afterwards.
    eng.shutdown();
    window.reset();
    return 0;
}
