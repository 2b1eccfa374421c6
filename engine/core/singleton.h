#pragma once
// Class-wide instance slots for the game's singletons.
#include "engine/core/engine.h"
#include "engine/core/ref.h"

namespace engine {

// The first live instance wins; a later one destroys its own object and returns false.
template <class T>
bool claimFirstInstance(Ref<T>& instance, T& self, bool persistent) {
    if (T* existing = instance.get(); existing && existing != &self) {
        destroy(self.gameObject());
        return false;
    }
    instance = &self;
    if (persistent) dontDestroyOnLoad(self.gameObject());
    return true;
}

}  // namespace engine
