#pragma once
// The enabled lights, particle systems and trails, so that a renderer walks them without a scene-wide
// search. Each component adds itself when enabled and leaves when disabled.
#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/engine_service.h"
#include "engine/core/ref.h"

namespace engine {

class Light;
class ParticleSystem;
class TrailRenderer;

template <class T>
class EnabledList {
public:
    void add(T& item) {
        for (auto& r : items_)
            if (r.get() == &item) return;
        items_.emplace_back(&item);
    }
    void remove(T& item) {
        items_.erase(std::remove_if(items_.begin(), items_.end(),
                                    [&](const Ref<T>& r) { return !r || r.get() == &item; }),
                     items_.end());
    }
    const std::vector<Ref<T>>& items() const { return items_; }

private:
    std::vector<Ref<T>> items_;
};

class FxRegistry : public EngineService {
public:
    EnabledList<Light> lights;
    EnabledList<ParticleSystem> particles;
    EnabledList<TrailRenderer> trails;

    // The first enabled directional light, or null.
    const Light* directional() const;
};

// Adds on enable, removes on disable: the one place the components call.
template <class T>
void fxEnabled(T& item, EnabledList<T> FxRegistry::*list) {
    (Engine::get().service<FxRegistry>().*list).add(item);
}
template <class T>
void fxDisabled(T& item, EnabledList<T> FxRegistry::*list) {
    if (Engine* e = Engine::current())
        if (auto* reg = e->findService<FxRegistry>()) (reg->*list).remove(item);
}

}  // namespace engine
