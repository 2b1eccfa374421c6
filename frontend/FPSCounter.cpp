/*
 * Shows the frame rate in a screen corner through a canvas and text built in code. awake() claims
 * the single instance and builds the overlay, and update() gathers frames and time until the
 * interval runs out, then writes the average and starts over.
 */
#include "frontend/FPSCounter.h"

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/singleton.h"
#include "engine/core/static_reset.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

engine::Ref<FPSCounter> FPSCounter::instance_;
// Initialising this constant registers a callback that empties instance_, so that a static reset
// leaves no old counter holding the place.
const bool FPSCounter::resetRegistered_ = engine::StaticReset::add([] { instance_ = nullptr; });

FPSCounter* FPSCounter::instance() { return instance_.get(); }

void FPSCounter::awake() {
    // A counter that fails to claim the place leaves before building a second overlay.
    if (!engine::claimFirstInstance(instance_, *this, true)) return;
    timeRemaining = updateInterval;
    BuildOverlay();
}

void FPSCounter::BuildOverlay() {
    engine::GameObject& canvasObject = engine::GameObject::create("FPSCanvas");
    canvasObject.transform().setParent(&transform(), false);
    auto& canvas = canvasObject.addComponent<engine::Canvas>();
    canvas.renderMode = engine::RenderMode::ScreenSpaceOverlay;
    canvas.sortingOrder = 32767;
    auto& scaler = canvasObject.addComponent<engine::CanvasScaler>();
    scaler.uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {1920, 1080};
    // Pointer hits need no ray-caster component here: the UI system tests every canvas itself.

    engine::GameObject& textObject = engine::GameObject::create("FPSText");
    textObject.transform().setParent(&canvasObject.transform(), false);
    engine::RectTransform& rect = engine::ensureRectTransform(textObject);
    auto& text = textObject.addComponent<engine::Text>();
    text.text = "FPS: --";
    text.fontSize = fontSize;
    if (font) text.font = font;
    text.color = textColor.withAlpha(opacity);
    rect.setSizeDelta(boxSize);

    const bool right = corner == ScreenCorner::TopRight || corner == ScreenCorner::BottomRight;
    const bool top = corner == ScreenCorner::TopLeft || corner == ScreenCorner::TopRight;
    // One point serves as both anchors and pivot, which pins the box's own corner to the same
    // screen corner. BottomRight gives (1, 0), and a padding of 10 by 10 then becomes the offset
    // (-10, 10), inwards on both axes.
    const glm::vec2 anchor(right ? 1.0f : 0.0f, top ? 1.0f : 0.0f);
    rect.setAnchors(anchor, anchor);
    rect.setPivot(anchor);
    rect.setAnchoredPosition({right ? -padding.x : padding.x, top ? -padding.y : padding.y});
    switch (corner) {
        case ScreenCorner::TopLeft:
            text.alignment = engine::TextAnchor::UpperLeft;
            break;
        case ScreenCorner::TopRight:
            text.alignment = engine::TextAnchor::UpperRight;
            break;
        case ScreenCorner::BottomLeft:
            text.alignment = engine::TextAnchor::LowerLeft;
            break;
        case ScreenCorner::BottomRight:
            text.alignment = engine::TextAnchor::LowerRight;
            break;
    }
    // Set last; update() writes nothing while this reference is empty.
    fpsText = &text;
}

void FPSCounter::update() {
    // Unscaled time keeps the reading true when the game is slowed or paused.
    const float dt = engine::Time::unscaledDeltaTime();
    framesCount += 1;
    accumTime += dt;
    timeRemaining -= dt;
    if (timeRemaining > 0) return;
    // The time test avoids a division by zero when the interval is zero or negative and a frame
    // has no duration.
    if (engine::Text* t = fpsText.get(); t && accumTime > 0) {
        // An average over the whole interval, not the latest frame: 30 frames in 0.5 s show 60.
        const float fps = std::nearbyint(static_cast<float>(framesCount) / accumTime);
        t->text = "FPS: " + std::to_string(static_cast<long long>(fps));
    }
    accumTime = 0;
    framesCount = 0;
    // The overshoot of the last frame is not carried over; the average stays right because it
    // divides by the time really gathered.
    timeRemaining = updateInterval;
}
