#pragma once
// Publishes the scene's indicator canvas class-wide, for indicators whose users hold no canvas of their own.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class RectTransform;
}

class Scr_IndicadorCanvasRegistry : public engine::Component {
public:
    HUERTO_COMPONENT(Scr_IndicadorCanvasRegistry)

    engine::Ref<engine::RectTransform> canvasIndicador;

    // Null while no registry is alive; NPCs then show no group indicators.
    static engine::RectTransform* CanvasIndicadorGlobal();

    void awake() override;
    void onDestroy() override;

private:
    static engine::Ref<engine::RectTransform> global_;
    static const bool resetRegistered_;
};
