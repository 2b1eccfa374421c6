#include "combat/Scr_IndicadorCanvasRegistry.h"

#include "engine/core/static_reset.h"
#include "engine/ui/rect_transform.h"

engine::Ref<engine::RectTransform> Scr_IndicadorCanvasRegistry::global_;
const bool Scr_IndicadorCanvasRegistry::resetRegistered_ =
    engine::StaticReset::add([] { global_ = nullptr; });

engine::RectTransform* Scr_IndicadorCanvasRegistry::CanvasIndicadorGlobal() { return global_.get(); }

void Scr_IndicadorCanvasRegistry::awake() { global_ = canvasIndicador; }

// A later registry may have published its own canvas since; that one stays.
void Scr_IndicadorCanvasRegistry::onDestroy() {
    if (global_ == canvasIndicador) global_ = nullptr;
}
