/*
 * Keeps the registry's shapes list in step with which renderers are enabled.
 */
#include "engine/render/shape_renderer.h"

namespace engine {

void ShapeRenderer::onEnable() { addToRegistry(*this, &ShapeRegistry::shapes); }
void ShapeRenderer::onDisable() { removeFromRegistry(*this, &ShapeRegistry::shapes); }

}  // namespace engine
