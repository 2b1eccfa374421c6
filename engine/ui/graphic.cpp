/*
 * Ties visible elements to the UI system and computes image geometry. Enabling a graphic puts it
 * in the list that raycasts search, and disabling it takes it out. Images add a bounded fill
 * amount and a fitted rectangle for sprites that keep their aspect ratio.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"

namespace engine {

Canvas* Graphic::canvas() const {
    for (const GameObject* o = &gameObject(); o; o = o->parentObject())
        if (auto* c = o->getComponent<Canvas>(); c && c->enabled()) return c;
    return nullptr;
}

void Graphic::awake() { ensureRectTransform(gameObject()); }

void Graphic::onEnable() { Engine::get().service<UiSystem>().addGraphic(*this); }

void Graphic::onDisable() {
    if (Engine* e = Engine::current())
        if (auto* ui = e->findService<UiSystem>()) ui->removeGraphic(*this);
}

void Image::setFillAmount(float amount) {
    // NaN fails every ordering comparison, so clamping alone would not bring it into range.
    fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

void Image::setNativeSize() {
    if (!sprite) return;
    ensureRectTransform(gameObject())
        .setSizeDelta({static_cast<float>(sprite->width), static_cast<float>(sprite->height)});
}

Rect Image::drawnRect() const {
    const RectTransform* rt = rectTransform();
    if (!rt) return {};
    Rect r = rt->rect();
    if (!preserveAspect || !sprite || sprite->width <= 0 || sprite->height <= 0 || r.width <= 0 ||
        r.height <= 0)
        return r;
    const float spriteAspect = static_cast<float>(sprite->width) / static_cast<float>(sprite->height);
    const float rectAspect = r.width / r.height;
    const glm::vec2 pivot = rt->pivot();
    // A 200x100 sprite in a 100x100 rectangle has aspect 2 against 1, so its height becomes 50.
    // The spare 50 is split by the pivot: 0.5 raises y by 25, while 0 keeps it at the bottom.
    if (spriteAspect > rectAspect) {
        const float h = r.width / spriteAspect;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    } else {
        const float w = r.height * spriteAspect;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    }
    return r;
}

}  // namespace engine
