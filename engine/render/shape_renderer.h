#pragma once
// What an object looks like to the window renderer: one primitive shape with a colour, sized by the
// object's transform times `size`. Headless runs keep the component and never draw it.
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/enabled_list.h"
#include "engine/core/engine_service.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"

namespace engine {

// Unit shapes centred on the origin: box and plane 1 x 1 (plane facing +Y), sphere diameter 1,
// capsule and cylinder 1 wide and 2 tall along Y. Mesh draws the MeshCollider on the same object.
enum class PrimitiveKind { Box = 0, Sphere = 1, Capsule = 2, Cylinder = 3, Plane = 4, Mesh = 5 };
inline constexpr int kPrimitiveKindCount = 6;

class ShapeRenderer : public Component {
public:
    HUERTO_COMPONENT(ShapeRenderer)

    PrimitiveKind kind = PrimitiveKind::Box;
    Color color{0.6f, 0.6f, 0.6f, 1.0f};
    glm::vec3 size{1.0f};    // scales the unit shape in the object's space
    glm::vec3 offset{0.0f};  // centre in the object's space
    bool unlit = false;      // bullets and effects glow at full colour

    void onEnable() override;
    void onDisable() override;
};

// The enabled shape renderers, so that drawing walks them without a scene-wide search.
class ShapeRegistry : public EngineService {
public:
    EnabledList<ShapeRenderer> shapes;
};

// Colours that tell team and kind apart at a glance.
struct Palette {
    static constexpr Color plant{0.25f, 0.72f, 0.25f, 1.0f};
    static constexpr Color zombie{0.55f, 0.25f, 0.70f, 1.0f};
    static constexpr Color neutral{0.55f, 0.55f, 0.55f, 1.0f};
    static constexpr Color bullet{1.0f, 0.95f, 0.35f, 1.0f};
    static constexpr Color ground{0.42f, 0.55f, 0.30f, 1.0f};
    static constexpr Color path{0.62f, 0.52f, 0.38f, 1.0f};
    static constexpr Color structureRaised{0.30f, 0.55f, 0.90f, 1.0f};
    static constexpr Color structureDown{0.35f, 0.30f, 0.28f, 1.0f};
};

}  // namespace engine
