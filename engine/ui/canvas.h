#pragma once
// Canvases (where UI elements live and how they reach the screen), their scaler, and canvas groups.
//
// A root canvas drives its own rectangle. Screen-space overlay: centred on the screen with its scale
// factor as scale, so its elements' world positions are screen pixels and one canvas unit is
// scaleFactor pixels. Screen-space camera: the same rectangle placed planeDistance in front of the
// camera, facing it and filling its view (without a camera it behaves as an overlay). World space:
// placed by its transform and sizeDelta like any object. When the canvas's size changes (screen size
// or scale factor), its elements keep their anchored positions.
#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {

class Camera;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Component {
public:
    HUERTO_COMPONENT(Canvas)

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // Higher draws on top and gets pointer events first. Nested canvases share their root's order
    // unless overrideSorting is set.
    int sortingOrder = 0;
    bool overrideSorting = false;
    // Canvas units to pixels; written by a CanvasScaler on the same object when there is one.
    float scaleFactor = 1.0f;
    Ref<Camera> worldCamera;
    float planeDistance = 100.0f;  // camera canvases; at least the camera's near plane

    bool isRootCanvas() const;
    // The outermost enabled canvas at or above this one.
    Canvas& rootCanvas();
    const Canvas& rootCanvas() const;
    // The canvas whose sorting order applies to this one's elements.
    const Canvas& sortingCanvas() const;
    // The camera that turns screen points into this canvas's space: null for overlays (and camera
    // canvases without a camera); world-space canvases fall back to the main camera.
    Camera* eventCamera() const;
    // Scale factor in use (the field, or 1 when it is not a positive number).
    float effectiveScaleFactor() const;

    // Re-applies the screen size, scale factor and camera to a root canvas's rectangle. Runs when the
    // canvas is enabled, before each frame's pointer events and before screen-point queries.
    void refreshLayout();

    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    glm::vec2 appliedSize_{-1.0f, -1.0f};
};

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

// Chooses the canvas's scale factor from the screen size.
class CanvasScaler : public Component {
public:
    HUERTO_COMPONENT(CanvasScaler)

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;                       // ConstantPixelSize
    glm::vec2 referenceResolution{800.0f, 600.0f};  // ScaleWithScreenSize
    // 0 matches the width, 1 the height, between blends them (geometrically).
    float matchWidthOrHeight = 0.0f;

    float computeScaleFactor(int screenWidth, int screenHeight) const;
};

// Fades and gates a UI subtree. Groups combine down the hierarchy: alpha multiplies, interactable and
// blocksRaycasts are ANDed, and ignoreParentGroups stops the walk at this group.
class CanvasGroup : public Component {
public:
    HUERTO_COMPONENT(CanvasGroup)

    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

struct GroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// The combined effect of the enabled canvas groups on the object and its parents.
GroupState effectiveGroupState(const GameObject& object);

}  // namespace engine
