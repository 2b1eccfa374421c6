#pragma once
// The enabled components of one kind, for a registry service: weak references in the order they were
// enabled, so a renderer or a lookup walks them without a scene-wide search.
#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/ref.h"

namespace engine {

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

// What a component's onEnable and onDisable call to join and leave its registry service's list.
template <class Service, class T>
void addToRegistry(T& item, EnabledList<T> Service::*list) {
    (Engine::get().service<Service>().*list).add(item);
}
template <class Service, class T>
void removeFromRegistry(T& item, EnabledList<T> Service::*list) {
    if (Engine* e = Engine::current())
        if (auto* reg = e->findService<Service>()) (reg->*list).remove(item);
}

}  // namespace engine
