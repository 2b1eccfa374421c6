#pragma once
// Sprites and fonts as the UI holds them: named, shared handles (the pixels live with a renderer).
#include <memory>
#include <string>
#include <string_view>

namespace engine {

struct Sprite {
    std::string name;
    int width = 0;  // pixels
    int height = 0;
};
using SpriteHandle = std::shared_ptr<const Sprite>;

struct Font {
    std::string name;
};
using FontHandle = std::shared_ptr<const Font>;

// Class-wide registry by name, cleared between runs.
class UiAssets {
public:
    // Registers (or replaces) a sprite; negative sizes are stored as 0.
    static SpriteHandle addSprite(std::string_view name, int width, int height);
    // The sprite of that name; null with a warning when none is registered.
    static SpriteHandle sprite(std::string_view name);
    // As sprite, without the warning: for lookups that report a miss themselves.
    static SpriteHandle findSprite(std::string_view name);
    // The font of that name, made on first request.
    static FontHandle font(std::string_view name);
};

}  // namespace engine
