#pragma once
// Small builders for UI tests: canvases and elements placed in canvas units.
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen_point.h"
#include "engine/ui/selectable.h"
#include "support/engine_fixture.h"

namespace ui_test {

class UiTest : public testing_support::EngineTest {
protected:
    engine::Canvas& makeCanvas(const char* name = "Canvas", int sortingOrder = 0) {
        engine::GameObject& o = engine::GameObject::create(name);
        auto& c = o.addComponent<engine::Canvas>();
        c.sortingOrder = sortingOrder;
        c.refreshLayout();
        return c;
    }

    // An element under `parent` with both anchors at `anchor`, centred pivot, at `pos` from the anchor.
    engine::GameObject& element(engine::Transform& parent, const char* name, glm::vec2 anchor, glm::vec2 pos,
                                glm::vec2 size) {
        engine::GameObject& o = engine::GameObject::create(name);
        o.transform().setParent(&parent, false);
        auto& rt = engine::ensureRectTransform(o);
        rt.setAnchors(anchor, anchor);
        rt.setSizeDelta(size);
        rt.setAnchoredPosition(pos);
        return o;
    }

    engine::Button& button(engine::Transform& parent, const char* name, glm::vec2 center, glm::vec2 size) {
        engine::GameObject& o = element(parent, name, {0, 0}, center, size);
        o.addComponent<engine::Image>();
        return o.addComponent<engine::Button>();
    }
};

}  // namespace ui_test
