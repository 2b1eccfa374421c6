/*
 * Turns one quality number into the five flags, overwriting all of them on each call so that
 * nothing of an earlier level survives.
 */
#include "data/Scr_GraphicsQuality.h"

#include "engine/core/static_reset.h"

bool Scr_GraphicsQuality::shadows_ = true;
bool Scr_GraphicsQuality::grass_ = true;
bool Scr_GraphicsQuality::postProcessing_ = true;
bool Scr_GraphicsQuality::particles_ = true;
bool Scr_GraphicsQuality::dynamicLights_ = true;

namespace {
// A static reset applies level 2, which gives the same values the flags start with above.
const bool resetRegistered = engine::StaticReset::add([] { Scr_GraphicsQuality::SetLevel(2); });
}  // namespace

void Scr_GraphicsQuality::SetLevel(int qualityIndex) {
    const bool alta = qualityIndex == 2;
    const bool media = qualityIndex == 1;
    shadows_ = alta || media;
    grass_ = alta;
    postProcessing_ = alta;
    particles_ = alta || media;
    dynamicLights_ = alta || media;
}
