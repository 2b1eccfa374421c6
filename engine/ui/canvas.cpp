/*
 * Works out how canvases nest, sizes and places root canvases to suit the screen or camera, and
 * combines the canvas groups above an object. An enabled canvas registers with the UI system,
 * which then calls refreshLayout on it again and again; nested canvases return from that at once.
 * The scale factor is settled first, then the size in canvas units, then the transform. Nesting is
 * found by walking up the parents on each query, so nothing is cached that reparenting could make
 * stale.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace engine {

bool Canvas::isRootCanvas() const { return &rootCanvas() == this; }

const Canvas& Canvas::rootCanvas() const {
    const Canvas* root = this;
    // The walk carries on past the first match, so the last enabled canvas found, the outermost,
    // wins. With none above, this canvas is its own root even when disabled.
    for (const GameObject* o = gameObject().parentObject(); o; o = o->parentObject())
        if (auto* c = o->getComponent<Canvas>(); c && c->enabled()) root = c;
    return *root;
}

Canvas& Canvas::rootCanvas() { return const_cast<Canvas&>(std::as_const(*this).rootCanvas()); }

const Canvas& Canvas::sortingCanvas() const {
    for (const GameObject* o = &gameObject(); o; o = o->parentObject()) {
        auto* c = o->getComponent<Canvas>();
        if (!c || !c->enabled()) continue;
        // The nearest enabled canvas that overrides sorting wins; otherwise the walk ends at the
        // root, so a nested canvas without the override takes its root's order.
        if (c->overrideSorting || c->isRootCanvas()) return *c;
    }
    return rootCanvas();
}

Camera* Canvas::eventCamera() const {
    const Canvas& root = rootCanvas();
    switch (root.renderMode) {
        case RenderMode::ScreenSpaceOverlay:
            return nullptr;
        case RenderMode::ScreenSpaceCamera:
            return root.worldCamera.get();
        case RenderMode::WorldSpace:
            return root.worldCamera ? root.worldCamera.get() : Camera::main();
    }
    return nullptr;
}

float Canvas::effectiveScaleFactor() const {
    return std::isfinite(scaleFactor) && scaleFactor > 0.0f ? scaleFactor : 1.0f;
}

void Canvas::awake() { ensureRectTransform(gameObject()); }

void Canvas::onEnable() {
    Engine::get().service<UiSystem>().addCanvas(*this);
    refreshLayout();
}

void Canvas::onDisable() {
    if (Engine* e = Engine::current())
        if (auto* ui = e->findService<UiSystem>()) ui->removeCanvas(*this);
}

void Canvas::refreshLayout() {
    if (!isRootCanvas()) return;
    RectTransform& rt = ensureRectTransform(gameObject());
    const int w = Screen::width(), h = Screen::height();
    // Runs before the world-space return, so a scaler updates scaleFactor on world canvases too,
    // and before the scale is read below.
    if (auto* scaler = getComponent<CanvasScaler>(); scaler && scaler->enabled())
        scaleFactor = scaler->computeScaleFactor(w, h);
    if (renderMode == RenderMode::WorldSpace) return;

    const float s = effectiveScaleFactor();
    // A 1920x1080 screen at scale 2 gives a canvas of 960x540 units.
    const glm::vec2 size{static_cast<float>(w) / s, static_cast<float>(h) / s};
    // appliedSize_ starts at -1, -1, which no screen size yields, so the first layout counts as a
    // resize.
    const bool resized = size != appliedSize_;
    std::vector<std::pair<RectTransform*, glm::vec2>> kept;
    if (resized) {
        // Elements keep their anchored positions across a resize: record them against the old layout.
        for (RectTransform* r : gameObject().getComponentsInChildren<RectTransform>(true))
            if (r != &rt) kept.emplace_back(r, r->anchoredPosition());
    }

    Transform& t = transform();
    glm::vec3 position{static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f, 0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float worldScale = s;
    const Camera* cam = renderMode == RenderMode::ScreenSpaceCamera ? worldCamera.get() : nullptr;
    if (cam) {
        const Transform& ct = cam->transform();
        const float d = std::max(planeDistance, cam->nearClipPlane);
        const float fov = std::clamp(cam->fieldOfView, 0.001f, 179.0f);
        // Height of the view at distance d: with d = 100 and a 60 degree field of view it is about
        // 115.5 world units, so a canvas 540 units high gets a scale of about 0.214.
        const float worldHeight = 2.0f * d * std::tan(glm::radians(fov) * 0.5f);
        worldScale = worldHeight / size.y;
        position = ct.position() + ct.forward() * d;
        rotation = ct.rotation();
    }
    rt.setPivot({0.5f, 0.5f});
    rt.setSizeDelta(size);
    t.setPosition(position);
    t.setRotation(rotation);
    glm::vec3 parentScale{1.0f};
    // The parent's scale is divided out so that the canvas ends up at worldScale: a wanted 1 under
    // a parent of 2 needs a local 0.5. A zero parent axis skips the division.
    if (const Transform* p = t.parent()) parentScale = p->lossyScale();
    auto safeDiv = [](float a, float b) { return b == 0.0f ? a : a / b; };
    t.setLocalScale({safeDiv(worldScale, parentScale.x), safeDiv(worldScale, parentScale.y),
                     safeDiv(worldScale, parentScale.z)});

    if (resized) {
        // Written back only once the root has its new size, so the saved positions are applied
        // against the new layout.
        for (auto& [r, ap] : kept) r->setAnchoredPosition(ap);
        appliedSize_ = size;
    }
}

float CanvasScaler::computeScaleFactor(int screenWidth, int screenHeight) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize)
        return std::isfinite(scaleFactor) && scaleFactor > 0.0f ? scaleFactor : 1.0f;
    // Negated comparisons make a NaN reference size fall back to 1 as well as zero and negative
    // ones.
    if (!(referenceResolution.x > 0.0f) || !(referenceResolution.y > 0.0f)) return 1.0f;
    // Blending logarithms makes opposite ratios cancel: 1600x300 against 800x600 gives 1 and -1,
    // so a match of 0.5 yields a scale of 1, where averaging 2 and 0.5 would give 1.25.
    const float logW = std::log2(static_cast<float>(screenWidth) / referenceResolution.x);
    const float logH = std::log2(static_cast<float>(screenHeight) / referenceResolution.y);
    const float m = std::clamp(std::isfinite(matchWidthOrHeight) ? matchWidthOrHeight : 0.0f, 0.0f, 1.0f);
    return std::exp2(logW + (logH - logW) * m);
}

GroupState effectiveGroupState(const GameObject& object) {
    GroupState g;
    for (const GameObject* o = &object; o; o = o->parentObject()) {
        // The stop takes effect only after the whole object has been read, so other groups on the
        // same object still count.
        bool stop = false;
        for (const auto& c : o->components()) {
            auto* group = dynamic_cast<const CanvasGroup*>(c.get());
            if (!group || !group->enabled() || group->destroyed()) continue;
            g.alpha *= group->alpha;
            g.interactable = g.interactable && group->interactable;
            g.blocksRaycasts = g.blocksRaycasts && group->blocksRaycasts;
            stop = stop || group->ignoreParentGroups;
        }
        if (stop) break;
    }
    return g;
}

}  // namespace engine
