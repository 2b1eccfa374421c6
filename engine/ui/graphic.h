#pragma once
// Visible UI elements: images and texts. Colours are plain fields so fades and tweens can write them.
#include <string>

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_assets.h"

namespace engine {

class Canvas;

// Base of elements that draw; the enabled ones with raycastTarget set receive pointer hits.
class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;

    RectTransform* rectTransform() const { return getComponent<RectTransform>(); }
    // The nearest enabled canvas at or above the element; null when it is not under one.
    Canvas* canvas() const;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
};

enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 4 };

class Image : public Graphic {
public:
    HUERTO_COMPONENT(Image)

    SpriteHandle sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    // Draws the sprite at its aspect ratio inside the rectangle instead of stretching it.
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    // Clamped to [0, 1]; NaN reads as 0.
    void setFillAmount(float amount);
    // Sizes the rectangle to the sprite's pixels (nothing without a sprite).
    void setNativeSize();
    // Where the sprite lands inside the rectangle, in the element's space (the pivot is the origin).
    Rect drawnRect() const;

private:
    float fillAmount_ = 1.0f;
};

// clang-format off
enum class TextAnchor {
    UpperLeft = 0, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};
// clang-format on

class Text : public Graphic {
public:
    HUERTO_COMPONENT(Text)

    std::string text;
    FontHandle font;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
};

}  // namespace engine
