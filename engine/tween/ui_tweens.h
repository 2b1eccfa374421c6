#pragma once
// Tweens of UI elements: fades of images, texts and canvas groups, colours, fills and anchored positions.
// Each targets its component, so it stops quietly when the element is destroyed.
#include <glm/vec2.hpp>

#include "engine/math/color.h"
#include "engine/tween/tween.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;

namespace tween {

// Images and texts: only the colour's alpha moves.
Tween fadeTo(Graphic& graphic, float endAlpha, float duration);
Tween fadeTo(CanvasGroup& group, float endAlpha, float duration);
Tween colorTo(Graphic& graphic, const Color& endColor, float duration);
Tween fillAmountTo(Image& image, float endAmount, float duration);
Tween anchorPosTo(RectTransform& rect, const glm::vec2& endPosition, float duration);

}  // namespace tween

}  // namespace engine
