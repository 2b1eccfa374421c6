// The recorder bot: plays the shipped game in-process, booted as the binary boots it, from launch through a
// five-wave match on the easiest difficulty and the garden map to the shop, choosing its inputs from what it
// sees, and writes every input it made to tests/app/cinco_oleadas.txt in the --input format. It tries seeds
// in turn until one gives it a won match (the file's header names that seed), then plays the file back with
// the built binary and checks that the binary reaches the same game (outcome, coins, last kills).
// Its endless mode plays the long run instead: the hardest difficulty with no wave limit, each lost match
// restarted from the defeat screen, for ten minutes of game time, into tests/app/partida_sin_fin.txt.
//
// Disabled by default; to record a new replay after a change to the menus or the match, from the tree's
// root, with the test build made (./scripts/test.sh or `cmake --build build/test --target test_app huerto`):
//   build/test/test_app --gtest_also_run_disabled_tests --gtest_filter='RecorderBot.*TheShop*'
//   build/test/test_app --gtest_also_run_disabled_tests --gtest_filter='RecorderBot.*Endless*'
// HUERTO_REPLAY_OUT=path writes the file elsewhere.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <glm/geometric.hpp>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "ai/RegistrosNpc.h"
#include "ai/Scr_BasicNPC.h"
#include "ai/Scr_NpcBrain.h"
#include "app/command_line.h"
#include "combat/GameInput.h"
#include "combat/Scr_PlayerStats.h"
#include "combat/Scr_WeaponController.h"
#include "content/scenes/panel_tienda.h"
#include "content/scenes/scene_registry.h"
#include "content/templates/game_templates.h"
#include "data/EstadoDeMacetas.h"
#include "data/GameState.h"
#include "data/Scr_GameDifficultyManager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/input/input_replay.h"
#include "engine/io/data_folder.h"
#include "engine/io/preferences.h"
#include "engine/io/preferences_autosave.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/rect_transform.h"
#include "frontend/OpcionesDeOps.h"
#include "frontend/Scr_LoadingScreen.h"
#include "frontend/Scr_MainMenuManagerNew.h"
#include "frontend/Scr_MapSelectorManager.h"
#include "frontend/Scr_ShopManager.h"
#include "match/EstructuraSalud.h"
#include "match/Scr_EventoPostOleadas.h"
#include "match/Scr_NPCSpawner.h"
#include "match/Scr_PantallaDerrota.h"
#include "match/Scr_PlayerCoins.h"
#include "match/Scr_WaveManager.h"
#include "support/pulsar_control.h"
#include "support/run_command.h"

namespace {

namespace fs = std::filesystem;
using engine::KeyCode;
using engine::ReplayEvent;
using engine::ReplayEventType;

// What the replay is played with; the file's header repeats it.
constexpr const char* kFrameTime = "0.0166666667";
// Seeds tried in turn until the bot wins with one; the replay carries the seed it was won with.
constexpr int kFirstSeed = 1, kLastSeed = 16;
constexpr std::string_view kPack = "sobre_cosecha";

// What a run plays: the menus' choices, and either one match to its end and the shop, or matches one after
// another, restarted from the defeat screen, for a span of game time.
struct Plan {
    Dificultad difficulty;
    LimiteOleadas waveLimit;
    const char* difficultyButton;  // the picker's arrow that walks toward `difficulty`
    const char* waveLimitButton;
    double endlessSeconds;  // 0: one match, then the shop
    const char* replayName;
};
constexpr Plan kFiveWaves{Dificultad::Facil,
                          LimiteOleadas::Cinco,
                          "DificultadAnterior",
                          "OleadasAnterior",
                          0,
                          "tests/app/cinco_oleadas.txt"};
constexpr Plan kEndless{Dificultad::Locura,
                        LimiteOleadas::Infinitas,
                        "DificultadSiguiente",
                        "OleadasAnterior",
                        600,
                        "tests/app/partida_sin_fin.txt"};

float yawOf(glm::vec3 d) { return glm::degrees(std::atan2(d.x, d.z)); }
float pitchOf(glm::vec3 d) { return glm::degrees(std::atan2(d.y, std::hypot(d.x, d.z))); }
float wrap180(float a) {
    while (a > 180) a -= 360;
    while (a < -180) a += 360;
    return a;
}
glm::vec3 flat(glm::vec3 v) { return {v.x, 0, v.z}; }

// What the bot saw at the end of its run, to compare with the binary's replay of the file.
struct Outcome {
    bool resultsShown = false;
    bool victory = false;
    int wavesPlayed = 0;
    int coinsWon = 0;
    int coinsAtEnd = 0;
    int kills = -1;
    std::string packBought;
    std::int64_t lastFrame = 0;
    int seed = 0;
    // Endless runs: matches begun, and the most waves one of them reached.
    int matches = 0;
    int mostWaves = 0;
};

class RecorderBot {
public:
    RecorderBot(const fs::path& dataDir, int seed, const Plan& plan = kFiveWaves) : plan_(plan) {
        const std::vector<std::string> argv = {"--headless",         "--fixed-dt", kFrameTime,      "--seed",
                                               std::to_string(seed), "--data-dir", dataDir.string()};
        const std::vector<std::string_view> args(argv.begin(), argv.end());
        cl_ = app::parseCommandLine(args);
        // Booted in main()'s order, so that the objects, their ids and the random draws are the binary's.
        engine::setDataFolder(cl_.options.dataDir);
        engine::Preferences::resetShared();
        eng_.emplace();
        if (cl_.options.seed) eng_->random().setSeed(*cl_.options.seed);
        content::registerScenes(*eng_);
        content::registerGameTemplates(*eng_);
        eng_->service<engine::PreferencesAutosave>();
        eng_->onShutdown([] { engine::Preferences::saveShared(); });
        GameInput::SetMobileOverride(cl_.options.touch);
        eng_->loadSceneNow(content::firstScene());
    }

    ~RecorderBot() {
        if (eng_) eng_->shutdown();
        eng_.reset();
        engine::Preferences::resetShared();
        engine::setDataFolder({});
    }

    // The whole run; false (with the reason in `failure`) when the game stopped following the plan.
    bool play() {
        if (!menuToMatch()) return false;
        return plan_.endlessSeconds > 0 ? playOn() : playMatch() && shopAndQuit();
    }

    const std::string& failure() const { return failure_; }
    const Outcome& outcome() const { return outcome_; }
    const engine::InputReplay& replay() const { return recorder_.replay(); }

private:
    engine::Engine& eng() { return *eng_; }
    std::string scene() const { return eng_->activeSceneName(); }
    std::int64_t frameNumber() const { return eng_->time().frameCount; }

    bool fail(const std::string& why) {
        failure_ = why + " (frame " + std::to_string(frameNumber()) + ", scene " + scene() + ")";
        return false;
    }

    // Events go to the device under the frame that will sample them, as the window's recorder files them.
    void send(ReplayEvent e) {
        e.frame = frameNumber() + 1;
        recorder_.apply(e, engine::Input::device());
    }
    void key(KeyCode k, bool down) {
        if (engine::Input::device().keyHeld(k) == down) return;
        ReplayEvent e;
        e.type = down ? ReplayEventType::KeyDown : ReplayEventType::KeyUp;
        e.key = k;
        send(e);
    }
    void mouseButton(bool down) {
        if (mouseHeld_ == down) return;
        mouseHeld_ = down;
        ReplayEvent e;
        e.type = down ? ReplayEventType::MouseDown : ReplayEventType::MouseUp;
        e.index = 0;
        send(e);
    }
    void mouseMove(glm::vec2 p) {
        ReplayEvent e;
        e.type = ReplayEventType::MouseMove;
        e.value = glm::round(p);
        send(e);
    }
    // Whole pixels, as a locked mouse reports them.
    void mouseDelta(int dx, int dy) {
        if (dx == 0 && dy == 0) return;
        ReplayEvent e;
        e.type = ReplayEventType::MouseDelta;
        e.value = {static_cast<float>(dx), static_cast<float>(dy)};
        send(e);
    }

    bool frame() {
        eng().step(cl_.options.fixedDt);
        return !eng().quitRequested();
    }
    bool frames(int n) {
        for (int i = 0; i < n; ++i)
            if (!frame()) return false;
        return true;
    }
    bool waitFor(const std::function<bool()>& done, double seconds, const std::string& what) {
        const int limit = static_cast<int>(seconds / cl_.options.fixedDt);
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            if (!frame()) return fail("the game quit while waiting for " + what);
        }
        return done() || fail("gave up waiting for " + what);
    }

    static engine::GameObject* shown(const std::string& name) {
        engine::GameObject* o = engine::GameObject::find(name);
        return o && o->activeInHierarchy() && o->getComponent<engine::RectTransform>() ? o : nullptr;
    }

    // A click in the middle of a shown control, a frame for the move, the press and the release.
    bool press(const std::string& name) {
        if (!waitFor([&] { return shown(name) != nullptr; }, 10, "'" + name + "' on screen")) return false;
        mouseMove(testing_support::CentroEnPantalla(*shown(name)));
        if (!frame()) return false;
        mouseButton(true);
        if (!frame()) return false;
        mouseButton(false);
        return frame();
    }
    // Presses `name` until `done` holds, at most `times` presses.
    bool pressUntil(const std::string& name, const std::function<bool()>& done, int times) {
        for (int i = 0; i < times && !done(); ++i)
            if (!press(name)) return false;
        return done() || fail("'" + name + "' did not get there");
    }

    bool menuToMatch() {
        if (!frame()) return fail("quit at once");
        // The title screen waits for a press anywhere on it.
        if (!press("BotonTitulo")) return false;
        if (!press("Campana") || !press("JugarOps")) return false;
        // The pickers show their choice; it is stored when the match starts.
        Scr_MainMenuManagerNew* menu = engine::findFirst<Scr_MainMenuManagerNew>();
        if (!menu) return fail("no main menu");
        const engine::Ref<Scr_MainMenuManagerNew> m(menu);
        auto limit = [m] {
            const Scr_MainMenuManagerNew* p = m.get();
            return p && p->waveLimitIndex >= 0 &&
                           p->waveLimitIndex < static_cast<int>(p->waveLimitOptions.size())
                       ? p->waveLimitOptions[static_cast<std::size_t>(p->waveLimitIndex)]
                       : LimiteOleadas::Infinitas;
        };
        if (!pressUntil(
                plan_.difficultyButton,
                [&] { return m && m->difficultyIndex == static_cast<int>(plan_.difficulty); },
                OpcionesDeOps::kNiveles) ||
            !pressUntil(
                plan_.waveLimitButton, [&] { return limit() == plan_.waveLimit; },
                static_cast<int>(menu->waveLimitOptions.size())) ||
            !pressUntil(
                "MapaSiguiente", [] { return Scr_MapSelectorManager::MapaSeleccionado() == "Scn_OpsMap"; },
                4) ||
            !press("Empezar"))
            return false;
        if (Scr_GameDifficultyManager::DificultadActual() != plan_.difficulty ||
            Scr_GameDifficultyManager::LimiteOleadasActual() != plan_.waveLimit)
            return fail("the match was not set to the chosen difficulty and wave limit");
        if (!waitFor([&] { return scene() == "Scn_Characters"; }, 10, "the character scene")) return false;
        if (!press("BandoPlantas") || !press("Grupo_Lanzaguisantes") || !press("Variante_Lanzaguisantes") ||
            !press("EmpezarPartida"))
            return false;
        return waitFor([&] { return scene() == "Scn_OpsMap"; }, 20, "the map");
    }

    // ---- the match --------------------------------------------------------------------------------------

    struct Target {
        glm::vec3 point{0.0f};
        float distance = std::numeric_limits<float>::max();
        bool found = false;
        engine::ObjectId id{};
        int health = 0;
        bool brain = false;
    };

    // Calls f(npc, isBrain) for every live zombie, basic NPCs first, in the game's own order.
    template <class F>
    static void forEachZombie(F&& f) {
        auto visit = [&](const auto* npc, bool brain) {
            if (npc && !npc->isDead && npc->npcClass == NPC_Class::Zombie) f(*npc, brain);
        };
        for (const auto& r : RegistrosNpc::AllNPCs) visit(r.get(), false);
        for (const auto& r : RegistrosNpc::AllBrainNPCs) visit(r.get(), true);
    }

    // The zombie to shoot: the nearest, counting one at a structure as much nearer, since a lost structure
    // loses the match.
    Target pickZombie(glm::vec3 from) const {
        Target t;
        float best = std::numeric_limits<float>::max();
        std::vector<glm::vec3> guarded;
        for (const EstructuraSalud* e : engine::findAll<EstructuraSalud>())
            if (e->estructuraLevantada && !e->EstaDestruida()) guarded.push_back(e->transform().position());
        forEachZombie([&](const auto& npc, bool brain) {
            if (!npc.gameObject().activeInHierarchy()) return;
            if (npc.gameObject().id() == shunned_ && frameNumber() < shunnedUntil_) return;
            const glm::vec3 p = npc.transform().position() + glm::vec3(0, 1, 0);
            const float d = glm::distance(flat(p), flat(from));
            float score = d;
            for (const glm::vec3& g : guarded)
                if (glm::distance(flat(p), flat(g)) < 6) score -= 15;
            // Whatever blows up or fights hand to hand is shot before it comes close.
            const std::string& kind = npc.gameObject().name;
            if (d < 16 &&
                (kind.find("exploder") != std::string::npos || kind.find("bomb") != std::string::npos ||
                 kind.find("cerebro") != std::string::npos))
                score -= 20;
            if (score < best) best = score, t = {p, d, true, npc.gameObject().id(), npc.currentHealth, brain};
        });
        return t;
    }

    // Where to stand: beside the raised structure with the most zombies near it, off the line from it to
    // them so that it does not hide them, on the side nearer the character; the middle of the ring when no
    // structure is beset.
    glm::vec3 guardPost(glm::vec3 at) const {
        glm::vec3 post{0, 0, 3};
        int most = 0;
        for (const EstructuraSalud* e : engine::findAll<EstructuraSalud>()) {
            if (!e->estructuraLevantada || e->EstaDestruida()) continue;
            const glm::vec3 p = e->transform().position();
            int near = 0;
            glm::vec3 sum{0.0f};
            forEachZombie([&](const auto& npc, bool) {
                const glm::vec3 q = npc.transform().position();
                if (glm::distance(flat(q), flat(p)) >= 12) return;
                ++near;
                sum += flat(q);
            });
            if (near <= most) continue;
            most = near;
            glm::vec3 toThem = sum / static_cast<float>(near) - flat(p);
            if (glm::length(toThem) < 0.1f) toThem = flat(p) * -1.0f + glm::vec3(0, 0, 3);
            toThem = glm::normalize(toThem + glm::vec3(1e-4f, 0, 0));
            const glm::vec3 side{toThem.z, 0, -toThem.x};
            const glm::vec3 a = flat(p) + side * 5.0f, b = flat(p) - side * 5.0f;
            post = glm::distance(a, flat(at)) < glm::distance(b, flat(at)) ? a : b;
        }
        return post;
    }

    // Away from every zombie closer than `radius`, the closest counting most; zero when none is.
    static glm::vec3 crowd(glm::vec3 at, float radius) {
        glm::vec3 push{0.0f};
        // Brains shoot and dash: kept further off.
        forEachZombie([&](const auto& npc, bool brain) {
            const glm::vec3 d = flat(at - npc.transform().position());
            const float l = glm::length(d);
            if (l < (brain ? radius + 5 : radius) && l > 1e-3f) push += d / (l * l);
        });
        return glm::length(push) > 0 ? glm::normalize(push) * 4.0f : push;
    }

    // For the progress lines.
    static std::string structureHealth() {
        std::string out;
        for (const EstructuraSalud* e : engine::findAll<EstructuraSalud>())
            out += std::to_string(static_cast<int>(e->saludActual)) + " ";
        return out;
    }

    // Something solid between the target and the view or the character's weapon: the shot flies from the
    // one toward what the other sees.
    static bool blocked(glm::vec3 point, glm::vec3 player) {
        const engine::Camera* cam = engine::Camera::main();
        if (!cam) return true;
        using engine::LayerMask;
        const int solid =
            (1 << LayerMask::kDefault) | (1 << LayerMask::kGround) | (1 << LayerMask::kStructure);
        const auto through = [&](glm::vec3 from) {
            return engine::Physics::linecast(from, point, nullptr, solid,
                                             engine::QueryTriggerInteraction::Ignore);
        };
        return through(cam->transform().position()) || through(player + glm::vec3(0, 0.5f, 0));
    }

    // Turns the view toward `point` by mouse motion, learning the degrees per pixel from how the camera
    // answered the last motion, so the look sensitivity does not matter. Returns the aim error in degrees.
    float aimAt(glm::vec3 point) {
        const engine::Camera* cam = engine::Camera::main();
        if (!cam) return 180;
        const glm::vec3 f = cam->transform().forward();
        const float yaw = yawOf(f), pitch = pitchOf(f);
        if (sentX_ != 0) {
            const float seen = wrap180(yaw - lastYaw_) / static_cast<float>(sentX_);
            if (std::abs(sentX_) >= 3 && seen > 0.005f && seen < 10)
                degPerPixelX_ = 0.7f * degPerPixelX_ + 0.3f * seen;
        }
        if (sentY_ != 0) {
            const float seen = (pitch - lastPitch_) / static_cast<float>(sentY_);
            if (std::abs(sentY_) >= 3 && seen > 0.005f && seen < 10)
                degPerPixelY_ = 0.7f * degPerPixelY_ + 0.3f * seen;
        }
        const glm::vec3 to = point - cam->transform().position();
        const float ex = wrap180(yawOf(to) - yaw);
        const float ey = std::clamp(pitchOf(to), -35.0f, 50.0f) - pitch;
        sentX_ = std::clamp(static_cast<int>(std::lround(0.6f * ex / degPerPixelX_)), -150, 150);
        sentY_ = std::clamp(static_cast<int>(std::lround(0.6f * ey / degPerPixelY_)), -100, 100);
        mouseDelta(sentX_, sentY_);
        lastYaw_ = yaw;
        lastPitch_ = pitch;
        return std::max(std::abs(ex), std::abs(ey));
    }

    // Keys toward a world direction, in the frame of the character's own heading.
    void walk(glm::vec3 direction, const engine::Transform& player) {
        direction = flat(direction);
        const float len = glm::length(direction);
        const glm::vec3 f = glm::normalize(flat(player.forward()) + glm::vec3(0, 0, 1e-6f));
        const glm::vec3 r{f.z, 0, -f.x};
        const float fw = len > 0 ? glm::dot(direction, f) / len : 0;
        const float rt = len > 0 ? glm::dot(direction, r) / len : 0;
        key(KeyCode::W, fw > 0.38f);
        key(KeyCode::S, fw < -0.38f);
        key(KeyCode::D, rt > 0.38f);
        key(KeyCode::A, rt < -0.38f);
    }
    void stopWalking() {
        for (KeyCode k : {KeyCode::W, KeyCode::A, KeyCode::S, KeyCode::D}) key(k, false);
    }

    // Direction to a goal, with a sidestep while the character has not moved for a second.
    glm::vec3 toward(glm::vec3 goal, glm::vec3 from) {
        glm::vec3 d = flat(goal - from);
        if (frameNumber() % 60 == 0) {
            stuck_ = wantedMove_ && glm::distance(flat(from), flat(lastCheck_)) < 0.5f;
            lastCheck_ = from;
        }
        if (stuck_) d += glm::vec3(d.z, 0, -d.x);
        return d;
    }

    bool playMatch() {
        if (!waitFor([] { return !Scr_LoadingScreen::pantallaDeCargaActiva && engine::Camera::main(); }, 30,
                     "the end of the loading screen"))
            return false;
        // What the bot remembers of a match starts afresh with each.
        zoneFrom_ = -1;
        wantedMove_ = stuck_ = zoneTime_ = false;
        chased_ = shunned_ = {};
        chasedHealth_ = 0;
        chasedSince_ = shunnedUntil_ = 0;
        sentX_ = sentY_ = 0;
        ++outcome_.matches;
        std::int64_t resultsFrame = -1;
        int escapeCooldown = 0;
        while (scene() == "Scn_OpsMap") {
            if (endless() && timeUp()) return releaseAll(), true;
            engine::GameObject* playerObject = eng().findWithTag("Player");
            Scr_WaveManager* waves = Scr_WaveManager::Instance();
            const Scr_EventoPostOleadas* evento = engine::findFirst<Scr_EventoPostOleadas>();
            engine::GameObject* results = shown("ContenedorResultados");
            if (results && resultsFrame < 0) {
                resultsFrame = frameNumber();
                outcome_.resultsShown = true;
                outcome_.wavesPlayed = waves ? waves->waveCount : 0;
                if (playerObject)
                    if (const auto* s = playerObject->getComponent<Scr_PlayerStats>())
                        outcome_.kills = s->killCount;
            }
            // A lost match is part of an endless run: the caller restarts it.
            if (GameState::pantallaDerrota && endless()) return releaseAll(), true;
            if (GameState::pantallaDerrota)
                return fail("the defeat screen came up in wave " +
                            std::to_string(waves ? waves->waveCount : 0));
            if (waves && waves->juegoPerdido && !endless())
                return fail("the match was lost in wave " + std::to_string(waves->waveCount));
            // The banner drops in at the end of the screen's reveal.
            if (results && shown("Victoria")) outcome_.victory = true;
            if (results || !playerObject || !waves) {
                stopWalking();
                mouseButton(false);
                if (!frame()) return fail("the game quit in the match");
                if (resultsFrame >= 0 && frameNumber() - resultsFrame > 60 * 60)
                    return fail("the results screen stayed");
                continue;
            }
            const engine::Transform& player = playerObject->transform();
            const glm::vec3 at = player.position();

            // A pot's planting list that an E opened: closed again with Escape.
            if (EstadoDeMacetas::panelIsOpen) {
                stopWalking();
                mouseButton(false);
                key(KeyCode::E, false);
                if (escapeCooldown-- <= 0) {
                    key(KeyCode::Escape, true);
                    escapeCooldown = 10;
                } else {
                    key(KeyCode::Escape, false);
                }
                if (!frame()) return fail("the game quit in the match");
                continue;
            }
            key(KeyCode::Escape, false);

            // Raise every structure, nearest first, from its outer side, away from the pots.
            EstructuraSalud* raise = nullptr;
            float raiseDistance = std::numeric_limits<float>::max();
            for (EstructuraSalud* e : engine::findAll<EstructuraSalud>())
                if (!e->estructuraLevantada && !e->EstaDestruida()) {
                    const float d = glm::distance(flat(e->transform().position()), flat(at));
                    if (d < raiseDistance) raiseDistance = d, raise = e;
                }

            // The final countdown is on screen: into the target zone until the end.
            zoneTime_ = zoneTime_ || (evento && evento->zonaObjetivo && shown("ContadorPostOleadas"));
            const bool zoneTime = zoneTime_ && evento && evento->zonaObjetivo;
            if (zoneTime && zoneFrom_ < 0) zoneFrom_ = frameNumber();
            const double zoneLeft =
                zoneTime ? evento->duracionContador -
                               static_cast<double>(frameNumber() - zoneFrom_) * cl_.options.fixedDt
                         : 0.0;
            const Target target = pickZombie(at);
            const bool hidden = target.found && blocked(target.point, at);
            // A target that takes no damage for a while is walked up to; if even that does not work, it is
            // left alone for a while.
            if (!target.found || target.id != chased_ || target.health < chasedHealth_) {
                chased_ = target.id;
                chasedHealth_ = target.health;
                chasedSince_ = frameNumber();
            }
            const std::int64_t unhurt = frameNumber() - chasedSince_;
            if (target.found && unhurt > 60 * 16) {
                shunned_ = target.id;
                shunnedUntil_ = frameNumber() + 60 * 10;
                chasedSince_ = frameNumber();
            }
            const bool closeIn = target.found && unhurt > 60 * 5 && !zoneTime;
            wantedMove_ = true;
            glm::vec3 move{0.0f};
            bool holdE = false, sprint = false;
            if (raise) {
                const glm::vec3 p = raise->transform().position();
                const glm::vec3 out =
                    glm::length(flat(p)) > 0.1f ? glm::normalize(flat(p)) : glm::vec3(0, 0, 1);
                const glm::vec3 spot = p + out * 1.6f;
                if (glm::distance(flat(spot), flat(at)) > 0.4f)
                    move = toward(spot, at);
                else
                    holdE = true, wantedMove_ = false;
            } else if (zoneTime && zoneLeft < 3) {
                // Inside by the end of the countdown: the middle, dodging only within the zone.
                const glm::vec3 c = evento->zonaObjetivo->bounds().center;
                const glm::vec3 away = crowd(at, 5);
                if (glm::distance(flat(c), flat(at)) > 1.5f) {
                    move = toward(c, at);
                    sprint = true;
                } else if (glm::length(away) > 0)
                    move = away;
                else
                    wantedMove_ = false;
            } else {
                // Stand by the structure most beset, inside the ring of structures, and go after a zombie
                // only when it is out of sight or the last ones linger far away.
                // While the countdown runs the zombies make for the zone: shot from a little way off, until
                // the run in at its end.
                const glm::vec3 zone =
                    zoneTime ? flat(evento->zonaObjetivo->bounds().center) : glm::vec3(0.0f);
                const glm::vec3 post =
                    zoneTime
                        ? zone + glm::normalize(glm::vec3(0, 0, 3) - zone + glm::vec3(1e-4f, 0, 0)) * 9.0f
                        : guardPost(at);
                const auto* stats = playerObject->getComponent<Scr_PlayerStats>();
                const float keepOff = stats && stats->healthPlayer < 60 ? 11.0f : 7.0f;
                const glm::vec3 away = crowd(at, keepOff);
                if (glm::length(away) > 0 && !closeIn) {
                    move = away + 0.3f * flat(post - at);
                    sprint = true;
                } else if (closeIn && target.distance > 3)
                    move = toward(target.point, at);
                else if (target.found && hidden && target.distance < 14) {
                    // Step sideways until the line of fire clears, turning back after a while.
                    const glm::vec3 to = flat(target.point - at);
                    const float side = (frameNumber() / 240) % 2 == 0 ? 1.0f : -1.0f;
                    move = side * glm::vec3(to.z, 0, -to.x);
                } else if (target.found && (hidden || target.distance > 35) && !zoneTime)
                    move = toward(target.point, at);
                else if (glm::distance(flat(post), flat(at)) > 2.5f)
                    move = toward(post, at);
                else if (target.found && target.distance < 30) {
                    // Sidesteps to and fro across the line of fire, so shots in flight miss.
                    const glm::vec3 to = flat(target.point - at);
                    const float side = (frameNumber() / 75) % 2 == 0 ? 1.0f : -1.0f;
                    move = side * glm::vec3(to.z, 0, -to.x) + 0.2f * flat(post - at);
                } else
                    wantedMove_ = false;
            }
            key(KeyCode::E, holdE);
            key(KeyCode::LeftShift, sprint && wantedMove_);
            if (wantedMove_)
                walk(move, player);
            else
                stopWalking();

            Scr_WeaponController* weapon = playerObject->getComponentInChildren<Scr_WeaponController>();
            bool fire = false;
            if (target.found && target.distance < 45) {
                const float error = aimAt(target.point);
                fire =
                    error < 2.5f && !hidden && weapon && weapon->currentMag() > 0 && !weapon->isReloading();
            } else {
                aimAt(at + flat(player.forward()) * 10.0f + glm::vec3(0, 1.5f, 0));
            }
            mouseButton(fire);
            const bool reload = weapon && !weapon->isReloading() &&
                                (weapon->currentMag() == 0 || (!target.found && weapon->currentMag() < 15)) &&
                                !engine::Input::device().keyHeld(KeyCode::R);
            key(KeyCode::R, reload);
            if (waves->waveCount > outcome_.wavesPlayed) outcome_.wavesPlayed = waves->waveCount;
            outcome_.mostWaves = std::max(outcome_.mostWaves, waves->waveCount);
            if (frameNumber() % 600 == 0) {
                const auto* stats = playerObject->getComponent<Scr_PlayerStats>();
                // Every ten seconds, so a recording that goes wrong shows where.
                std::fprintf(
                    stderr,
                    "bot: frame %lld wave %d/%d, %d zombies, at (%.1f %.1f), health %d, kills %d, target %s "
                    "%.1f m, magazine %d, raising %s, zone %d, structures %s\n",
                    static_cast<long long>(frameNumber()), waves->waveCount, waves->limiteOleadas,
                    waves->spawner ? waves->spawner->CurrentNPCs() : -1, at.x, at.z,
                    stats ? stats->healthPlayer : -1, stats ? stats->killCount : -1,
                    target.found ? "yes" : "no", target.found ? target.distance : 0.0f,
                    weapon ? weapon->currentMag() : -1, raise ? raise->gameObject().name.c_str() : "-",
                    zoneTime ? 1 : 0, structureHealth().c_str());
            }
            if (eng().time().unscaledTime > 3600) return fail("the match went on for an hour");
            if (!frame()) return fail("the game quit in the match");
        }
        stopWalking();
        mouseButton(false);
        key(KeyCode::R, false);
        if (!outcome_.resultsShown) return fail("the match ended without the results screen");
        return true;
    }

    void releaseAll() {
        stopWalking();
        mouseButton(false);
        key(KeyCode::R, false);
        key(KeyCode::E, false);
        key(KeyCode::LeftShift, false);
    }

    // ---- the endless run ---------------------------------------------------------------------------------

    bool endless() const { return plan_.endlessSeconds > 0; }
    bool timeUp() const { return eng_->time().unscaledTime >= plan_.endlessSeconds; }

    // Match after match: each defeat is restarted from its screen, until the span of game time is over.
    bool playOn() {
        for (;;) {
            if (!playMatch()) return false;
            if (timeUp()) return true;
            const engine::Ref<Scr_PantallaDerrota> lost(Scr_PantallaDerrota::Instance());
            // A press during the panel's entry may come too early: pressed again until the fade begins.
            for (int i = 0; i < 3 && lost && GameState::pantallaDerrota; ++i) {
                if (!press("BotonDerrotaReiniciar")) return false;
                waitFor([] { return !GameState::pantallaDerrota; }, 3, "the fade out of the defeat");
            }
            if (!waitFor([&] { return !lost; }, 10, "the match to load again")) return false;
        }
    }

    // ---- after the match ---------------------------------------------------------------------------------

    bool shopAndQuit() {
        if (!waitFor([&] { return shown("Tienda") || shown("BotonTitulo"); }, 20, "the main menu"))
            return false;
        if (shown("BotonTitulo") && !press("BotonTitulo")) return false;
        outcome_.coinsWon = Scr_PlayerCoins::CoinsActual();
        if (!press("Tienda")) return false;
        const Scr_ShopManager* shop = engine::findFirst<Scr_ShopManager>();
        if (!shop) return fail("no shop");
        // The pack of the characters not yet owned: its grants are the same every time.
        const auto sale = std::find(content::kSobresEnVenta.begin(), content::kSobresEnVenta.end(), kPack);
        const auto best = static_cast<int>(sale - content::kSobresEnVenta.begin());
        if (sale == content::kSobresEnVenta.end() || best >= static_cast<int>(shop->availablePacks.size()) ||
            !shop->availablePacks[static_cast<std::size_t>(best)])
            return fail(std::string("the shop does not sell ") + std::string(kPack));
        if (shop->availablePacks[static_cast<std::size_t>(best)]->cost > outcome_.coinsWon)
            return fail("the coins won (" + std::to_string(outcome_.coinsWon) + ") do not pay for the pack");
        outcome_.packBought = shop->availablePacks[static_cast<std::size_t>(best)]->packName;
        if (!press("BotonSobre " + std::to_string(best + 1))) return false;
        if (!waitFor([&] { return Scr_PlayerCoins::CoinsActual() < outcome_.coinsWon; }, 1, "the purchase"))
            return false;
        // Watch the reveal, then close it and leave through the menu's own exit.
        if (!frames(60 * 6)) return fail("the game quit in the shop");
        outcome_.coinsAtEnd = Scr_PlayerCoins::CoinsActual();
        press("BotonSobre " + std::to_string(best + 1));
        if (!press("CerrarTienda") || !press("Salir") || !press("ConfirmarSalir")) {
            if (eng().quitRequested()) return true;
            return false;
        }
        return eng().quitRequested() || fail("the exit did not quit");
    }

    Plan plan_;
    app::CommandLine cl_;
    std::optional<engine::Engine> eng_;
    engine::ReplayRecorder recorder_;
    Outcome outcome_;
    std::string failure_;
    bool mouseHeld_ = false;
    int sentX_ = 0, sentY_ = 0;
    float lastYaw_ = 0, lastPitch_ = 0;
    float degPerPixelX_ = 0.3f, degPerPixelY_ = 0.3f;
    std::int64_t zoneFrom_ = -1;
    bool wantedMove_ = false, stuck_ = false, zoneTime_ = false;
    engine::ObjectId chased_{}, shunned_{};
    int chasedHealth_ = 0;
    std::int64_t chasedSince_ = 0, shunnedUntil_ = 0;
    glm::vec3 lastCheck_{0.0f};
};

// The file: a header that says what it plays and how to make it again, then the events.
std::string replayText(const engine::InputReplay& replay, const Outcome& o, const Plan& plan) {
    std::ostringstream out;
    const bool endless = plan.endlessSeconds > 0;
    if (!endless)
        out << R"(# From launch to the shop: the title, JUGAR, OPS, the easiest difficulty (FACIL), a limit of
# five waves, the garden map, EMPEZAR; PLANTAS, Lanzaguisantes, its variant, EMPEZAR. On the map
# it raises the three structures, shoots the zombies of five waves, runs into the target zone at
# the end of the final countdown and waits through the results back to the menu; there TIENDA
# buys the pack of the characters not yet owned with the coins won, and SALIR ends the run.
)"
            << "# Recorded: " << (o.victory ? "victory" : "defeat") << " after " << o.wavesPlayed
            << " waves, " << o.kills << " kills, " << o.coinsWon << " coins won, \"" << o.packBought
            << "\" bought, " << o.coinsAtEnd << " coins left; last event at frame " << replay.lastFrame()
            << ".\n";
    else
        out << "# The long run: from launch, matches on the garden map one after another for "
            << plan.endlessSeconds << R"( s of game time.
# The title, JUGAR, OPS, the hardest difficulty (LOCUUURAAA!!!), no wave limit (INFINIOPERACIONES),
# the garden map, EMPEZAR; PLANTAS, Lanzaguisantes, its variant, EMPEZAR. On the map it raises the
# three structures and shoots the zombies until the garden falls; then the defeat screen's
# REINICIAR starts the match again.
)"
            << "# Recorded: " << o.matches << " matches begun, the most waves one reached " << o.mostWaves
            << ", " << o.coinsAtEnd << " coins earned; last event at frame " << replay.lastFrame() << ".\n";
    out << "# Headless only (the clicks land on the headless screen of " << engine::Screen::kDefaultWidth
        << " x " << engine::Screen::kDefaultHeight
        << "; a window is smaller), at this frame time and seed only:\n"
        << "#   huerto --headless --fixed-dt " << kFrameTime << " --seed " << o.seed << " --seconds "
        << (endless ? plan.endlessSeconds : 3600) << " --input " << plan.replayName << "\n"
        << R"(# Written by the recorder bot in tests/app/grabador_de_partida_test.cpp, which plays the game
# from what it sees; to record a new one (from the tree's root, with the test build made):
#   build/test/test_app --gtest_also_run_disabled_tests --gtest_filter='RecorderBot.*)"
        << (endless ? "Endless" : "TheShop") << "*'\n";
    for (const ReplayEvent& e : replay.events) out << engine::formatReplayEvent(e) << '\n';
    return out.str();
}

int coinsIn(const fs::path& dataDir) {
    std::ifstream in(dataDir / Scr_PlayerCoins::CoinsFileName, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const Scr_PlayerCoins::Contenido c = Scr_PlayerCoins::Leer(text.str());
    return c.lectura == Scr_PlayerCoins::Lectura::Valida ? c.total : -1;
}

int lastKillsIn(const fs::path& dataDir) {
    return engine::Preferences(dataDir / "preferences.json").getInt("LastMatchKills", -1);
}

TEST(RecorderBot, DISABLED_PlaysFromLaunchToTheShopAndTheBinaryReplaysItAlike) {
    const fs::path dir = fs::temp_directory_path() / ("huerto-recorder-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string text;
    Outcome seen;
    std::string failures;
    for (int seed = kFirstSeed; seed <= kLastSeed && !seen.victory; ++seed) {
        fs::remove_all(dir / "bot");
        RecorderBot bot(dir / "bot", seed);
        const bool played = bot.play();
        if (!played || !bot.outcome().victory) {
            failures +=
                "seed " + std::to_string(seed) + ": " + (played ? "no victory" : bot.failure()) + "\n";
            std::fprintf(stderr, "bot: seed %d: %s\n", seed, played ? "no victory" : bot.failure().c_str());
            continue;
        }
        seen = bot.outcome();
        seen.seed = seed;
        seen.lastFrame = bot.replay().lastFrame();
        text = replayText(bot.replay(), seen, kFiveWaves);
    }
    ASSERT_TRUE(seen.victory) << failures;
    EXPECT_EQ(seen.wavesPlayed, 5);
    const char* env = std::getenv("HUERTO_REPLAY_OUT");
    const fs::path out = env && *env ? fs::path(env) : fs::path(HUERTO_SOURCE_DIR) / kFiveWaves.replayName;
    std::ofstream(out, std::ios::binary) << text;
    ASSERT_TRUE(engine::InputReplay::load(out)) << out;

    const auto r = testing_support::runCommand(testing_support::shellQuoted(HUERTO_GAME_BINARY) +
                                               " --headless --fixed-dt " + kFrameTime + " --seed " +
                                               std::to_string(seen.seed) + " --seconds 3600 --input " +
                                               testing_support::shellQuoted(out.string()) + " --data-dir " +
                                               testing_support::shellQuoted((dir / "binary").string()));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(coinsIn(dir / "binary"), coinsIn(dir / "bot"));
    EXPECT_EQ(coinsIn(dir / "bot"), seen.coinsAtEnd);
    EXPECT_EQ(lastKillsIn(dir / "binary"), lastKillsIn(dir / "bot"));
    EXPECT_EQ(lastKillsIn(dir / "bot"), seen.kills);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// The long run: match after match on the hardest difficulty with no wave limit, each defeat restarted, then
// the binary plays the file for the same span and must end cleanly, in the same game (the coins file holds
// every kill's reward of every match).
TEST(RecorderBot, DISABLED_PlaysEndlessMatchesOnTheHardestDifficultyAndTheBinaryReplaysThemAlike) {
    const fs::path dir = fs::temp_directory_path() / ("huerto-recorder-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    Outcome seen;
    std::string text;
    {
        RecorderBot bot(dir / "bot", kFirstSeed, kEndless);
        ASSERT_TRUE(bot.play()) << bot.failure();
        seen = bot.outcome();
        seen.seed = kFirstSeed;
        seen.coinsAtEnd = coinsIn(dir / "bot");
        text = replayText(bot.replay(), seen, kEndless);
    }
    // One match that never got past its first wave would say little about a long run.
    EXPECT_GE(seen.mostWaves, 2);
    EXPECT_GE(seen.matches, 2);
    EXPECT_GT(seen.coinsAtEnd, 0);
    const char* env = std::getenv("HUERTO_REPLAY_OUT");
    const fs::path out = env && *env ? fs::path(env) : fs::path(HUERTO_SOURCE_DIR) / kEndless.replayName;
    std::ofstream(out, std::ios::binary) << text;
    ASSERT_TRUE(engine::InputReplay::load(out)) << out;

    const auto r = testing_support::runCommand(
        testing_support::shellQuoted(HUERTO_GAME_BINARY) + " --headless --fixed-dt " + kFrameTime +
        " --seed " + std::to_string(seen.seed) + " --seconds " +
        std::to_string(static_cast<int>(kEndless.endlessSeconds)) + " --input " +
        testing_support::shellQuoted(out.string()) + " --data-dir " +
        testing_support::shellQuoted((dir / "binary").string()));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("warning: "), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("error: "), std::string::npos) << r.output;
    EXPECT_EQ(coinsIn(dir / "binary"), seen.coinsAtEnd);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
