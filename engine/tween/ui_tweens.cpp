/*
 * Each function wraps one animatable value of a UI component in a getter and a setter, passes them
 * to a generic tween builder with the end value and duration, and names the component as the
 * tween's target. The lambdas capture the component's address by value, so they do not depend on
 * the function's own parameter after it returns.
 */
#include "engine/tween/ui_tweens.h"

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine::tween {

// The raw pointers are safe: a tween checks its target is alive before every getter or setter call.

Tween fadeTo(Graphic& graphic, float endAlpha, float duration) {
    Graphic* g = &graphic;
    return alphaTo([g] { return g->color; }, [g](const Color& c) { g->color = c; }, endAlpha, duration)
        .setTarget(graphic);
}

Tween fadeTo(CanvasGroup& group, float endAlpha, float duration) {
    CanvasGroup* g = &group;
    return floatTo([g] { return g->alpha; }, [g](float a) { g->alpha = a; }, endAlpha, duration)
        .setTarget(group);
}

Tween colorTo(Graphic& graphic, const Color& endColor, float duration) {
    Graphic* g = &graphic;
    return colorTo([g] { return g->color; }, [g](const Color& c) { g->color = c; }, endColor, duration)
        .setTarget(graphic);
}

Tween fillAmountTo(Image& image, float endAmount, float duration) {
    // Steps go through setFillAmount, which clamps to [0, 1], so with an end of 1.5 the image is
    // full once the tween passes 1.
    Image* i = &image;
    return floatTo([i] { return i->fillAmount(); }, [i](float v) { i->setFillAmount(v); }, endAmount,
                   duration)
        .setTarget(image);
}

Tween anchorPosTo(RectTransform& rect, const glm::vec2& endPosition, float duration) {
    RectTransform* r = &rect;
    return vector2To([r] { return r->anchoredPosition(); },
                     [r](const glm::vec2& p) { r->setAnchoredPosition(p); }, endPosition, duration)
        .setTarget(rect);
}

}  // namespace engine::tween
