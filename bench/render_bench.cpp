// Frame cost of the window renderer: the garden map with 300 NPCs of the spawner's first kind (optionally
// each with a world-space health bar), stepped and drawn in a 1280 x 720 window (run it under xvfb-run on a
// machine without a display).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>

#include "content/scenes/ops_map.h"
#include "content/scenes/scene_registry.h"
#include "content/templates/game_templates.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/display/quality_settings.h"
#include "engine/render/gl/gl_window.h"
#include "engine/render/shape_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "frontend/Scr_LoadingScreen.h"
#include "match/Scr_NPCSpawner.h"

using namespace engine;

namespace {

void addNpcs(int count, bool healthBars) {
    const GameObject* npcTemplate = findFirst<Scr_NPCSpawner>()->listaPrefabsNPC.front().prefab.get();
    for (int i = 0; i < count; ++i) {
        GameObject& npc = instantiate(
            *npcTemplate,
            {-30.0f + 3.0f * static_cast<float>(i % 20), 0.0f, 5.0f + 3.0f * static_cast<float>(i / 20)},
            glm::quat(1, 0, 0, 0));
        if (!healthBars) continue;
        GameObject& bar = GameObject::create("Barra");
        bar.transform().setParent(&npc.transform(), false);
        bar.transform().setLocalPosition({0, 2.4f, 0});
        bar.transform().setLocalScale(glm::vec3(0.01f));
        bar.addComponent<Canvas>().renderMode = RenderMode::WorldSpace;
        ensureRectTransform(bar).setSizeDelta({100, 12});
        bar.addComponent<Image>().color = {0.2f, 0.9f, 0.2f, 1};
    }
}

void BM_RenderOpsMapWith300Npcs(benchmark::State& state) {
    Engine eng;
    std::string why;
    auto window = GlWindow::open("huerto bench", 1280, 720, &why);
    if (!window) {
        state.SkipWithError(("no window: " + why).c_str());
        return;
    }
    QualitySettings::setVSyncCount(0);  // measure the work, not the display's rate
    content::registerScenes(eng);
    content::registerGameTemplates(eng);
    // The map as a restart opens it: without the loading screen over the view.
    Scr_LoadingScreen::saltarPantallaDeCarga = true;
    eng.loadSceneNow(content::kEscenaOpsMap);
    addNpcs(300, state.range(0) != 0);
    for (int i = 0; i < 10; ++i) {
        eng.step(1.0 / 60.0);
        window->renderFrame();
    }
    // The game's step and the drawing, apart: the step is not the renderer's cost.
    double stepSeconds = 0, drawSeconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        eng.step(1.0 / 60.0);
        const auto t1 = std::chrono::steady_clock::now();
        window->renderFrame();
        glFinish();
        const auto t2 = std::chrono::steady_clock::now();
        stepSeconds += std::chrono::duration<double>(t1 - t0).count();
        drawSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double frames = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["step_ms"] = 1000.0 * stepSeconds / frames;
    state.counters["draw_ms"] = 1000.0 * drawSeconds / frames;
    state.counters["draw_calls"] = window->lastStats().drawCalls;
    state.counters["shapes"] = window->lastStats().shapes;
}
// Argument: 1 with a world-space health bar over each NPC, 0 without.
BENCHMARK(BM_RenderOpsMapWith300Npcs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
