// Frame cost of the window renderer: the garden with 300 NPC-sized capsules, each with a world-space health
// bar, stepped and drawn in a 1280 x 720 window (run it under xvfb-run on a machine without a display).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "content/scenes/scene_registry.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/display/quality_settings.h"
#include "engine/render/gl/gl_window.h"
#include "engine/render/shape_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

using namespace engine;

namespace {

void addNpcs(int count, bool healthBars) {
    for (int i = 0; i < count; ++i) {
        GameObject& npc = GameObject::create("NPC");
        npc.transform().setPosition(
            {-30.0f + 3.0f * static_cast<float>(i % 20), 1.0f, 5.0f + 3.0f * static_cast<float>(i / 20)});
        auto& look = npc.addComponent<ShapeRenderer>();
        look.kind = PrimitiveKind::Capsule;
        look.color = i % 2 ? Palette::zombie : Palette::plant;
        look.size = {0.9f, 1.0f, 0.9f};
        if (!healthBars) continue;
        GameObject& bar = GameObject::create("Barra");
        bar.transform().setParent(&npc.transform(), false);
        bar.transform().setLocalPosition({0, 1.4f, 0});
        bar.transform().setLocalScale(glm::vec3(0.01f));
        bar.addComponent<Canvas>().renderMode = RenderMode::WorldSpace;
        ensureRectTransform(bar).setSizeDelta({100, 12});
        bar.addComponent<Image>().color = {0.2f, 0.9f, 0.2f, 1};
    }
}

void BM_RenderGardenWith300Npcs(benchmark::State& state) {
    Engine eng;
    std::string why;
    auto window = GlWindow::open("huerto bench", 1280, 720, &why);
    if (!window) {
        state.SkipWithError(("no window: " + why).c_str());
        return;
    }
    QualitySettings::setVSyncCount(0);  // measure the work, not the display's rate
    content::registerScenes(eng);
    eng.loadSceneNow(content::firstScene());
    addNpcs(300, state.range(0) != 0);
    for (int i = 0; i < 10; ++i) {
        eng.step(1.0 / 60.0);
        window->renderFrame();
    }
    for (auto _ : state) {
        eng.step(1.0 / 60.0);
        window->renderFrame();
        glFinish();
    }
    state.counters["draw_calls"] = window->lastStats().drawCalls;
    state.counters["shapes"] = window->lastStats().shapes;
}
// Argument: 1 with a world-space health bar over each NPC, 0 without.
BENCHMARK(BM_RenderGardenWith300Npcs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
