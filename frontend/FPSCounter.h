#pragma once
// A run-long overlay that shows the measured frame rate in a screen corner, refreshed a few times a
// second on unscaled time.
#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/ui/graphic.h"

class FPSCounter : public engine::Component {
public:
    HUERTO_COMPONENT(FPSCounter)

    enum class ScreenCorner { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };

    float updateInterval = 0.3f;  // real seconds between refreshes
    engine::FontHandle font;      // the text's default font when null
    int fontSize = 36;
    engine::Color textColor{0, 1, 0, 1};  // its alpha is not used: opacity is
    float opacity = 1;
    ScreenCorner corner = ScreenCorner::TopLeft;
    glm::vec2 padding{20, 20};   // reference pixels from the corner
    glm::vec2 boxSize{200, 50};  // reference pixels
    engine::Ref<engine::Text> fpsText;
    float accumTime = 0;
    int framesCount = 0;
    float timeRemaining = 0;

    static FPSCounter* instance();

    void awake() override;
    void update() override;

private:
    void BuildOverlay();

    static engine::Ref<FPSCounter> instance_;
    static const bool resetRegistered_;
};
