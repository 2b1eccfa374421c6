#include "engine/render/shape_renderer.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {

void ShapeRenderer::onEnable() { Engine::get().service<ShapeRegistry>().add(*this); }

void ShapeRenderer::onDisable() {
    if (Engine* e = Engine::current())
        if (auto* reg = e->findService<ShapeRegistry>()) reg->remove(*this);
}

void ShapeRegistry::add(ShapeRenderer& shape) {
    for (auto& s : shapes_)
        if (s.get() == &shape) return;
    shapes_.emplace_back(&shape);
}

void ShapeRegistry::remove(ShapeRenderer& shape) {
    // Stale entries go with it, so the list never grows past the live shapes for long.
    shapes_.erase(std::remove_if(shapes_.begin(), shapes_.end(),
                                 [&](const Ref<ShapeRenderer>& s) { return !s || s.get() == &shape; }),
                  shapes_.end());
}

}  // namespace engine
