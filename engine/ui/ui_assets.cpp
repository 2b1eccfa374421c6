/*
 * Keeps sprites and fonts in name-keyed maps inside one lazily created registry. Sprites must be
 * added before a lookup can find them, whereas fonts are created on demand. Handles share
 * ownership, so one already held stays valid after its entry is replaced or the registry is reset.
 */
#include "engine/ui/ui_assets.h"

#include <algorithm>
#include <map>

#include "engine/core/log.h"
#include "engine/core/static_reset.h"

namespace engine {

namespace {
struct Registry {
    std::map<std::string, SpriteHandle, std::less<>> sprites;
    std::map<std::string, FontHandle, std::less<>> fonts;
};
Registry& registry() {
    static Registry r;
    // A static initializer runs once, so the reset callback is registered a single time, on first
    // use.
    static const bool registered = StaticReset::add([] { r = Registry{}; });
    (void)registered;
    return r;
}
}  // namespace

SpriteHandle UiAssets::addSprite(std::string_view name, int width, int height) {
    auto s =
        std::make_shared<const Sprite>(Sprite{std::string(name), std::max(width, 0), std::max(height, 0)});
    // Later lookups get the new sprite; holders of an earlier handle keep the old one.
    registry().sprites.insert_or_assign(std::string(name), s);
    return s;
}

SpriteHandle UiAssets::sprite(std::string_view name) {
    SpriteHandle s = findSprite(name);
    if (!s) Log::warning("UiAssets: no sprite named '" + std::string(name) + "'");
    return s;
}

SpriteHandle UiAssets::findSprite(std::string_view name) {
    auto& m = registry().sprites;
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second;
}

FontHandle UiAssets::font(std::string_view name) {
    auto& m = registry().fonts;
    auto it = m.find(name);
    if (it != m.end()) return it->second;
    auto f = std::make_shared<const Font>(Font{std::string(name)});
    m.emplace(std::string(name), f);
    return f;
}

}  // namespace engine
