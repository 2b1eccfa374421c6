/*
 * Feeds the frame count, the time and then each live object's name, active flag and pose into one
 * running hash, so the order of sceneObjects() affects the result too.
 */
#include "app/state_digest.h"

#include <cstring>
#include <glm/gtc/quaternion.hpp>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace app {

namespace {
// FNV-1a over the exact bytes: the runs must agree bit for bit, not within a tolerance.
struct Fnv {
    std::uint64_t h = 14695981039346656037ull;
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    template <class T>
    void value(const T& v) {
        // Hashes the object's raw bytes, so T must have no padding, whose contents are
        // unspecified.
        bytes(&v, sizeof v);
    }
};
}  // namespace

std::uint64_t stateDigest(const engine::Engine& engine) {
    Fnv f;
    f.value(engine.time().frameCount);
    f.value(engine.time().time);
    for (engine::SlotHandle h : engine.sceneObjects()) {
        const engine::GameObject* o = engine.object(h);
        if (!o || o->destroyed()) continue;
        const std::string_view name = o->name;
        f.bytes(name.data(), name.size());
        f.value(o->activeInHierarchy());
        const glm::vec3 p = o->transform().position();
        const glm::quat q = o->transform().rotation();
        // Naming the components fixes the hashed order as x, y, z, w, whatever order glm stores a
        // quaternion in.
        const float pose[7] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
        f.bytes(pose, sizeof pose);
    }
    return f.h;
}

}  // namespace app
