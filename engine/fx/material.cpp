/*
 * Keeps floats and colours in two separate maps, so one name can hold a value of each kind.
 * Setters insert or overwrite; getters look up without adding an entry.
 */
#include "engine/fx/material.h"

namespace engine {

bool Material::hasProperty(std::string_view property) const {
    return floats_.find(property) != floats_.end() || colors_.find(property) != colors_.end();
}

void Material::setFloat(std::string_view property, float value) {
    auto it = floats_.find(property);
    // The maps' std::less<> comparator lets find take the string_view directly, so a std::string
    // is built only for a new property.
    if (it != floats_.end())
        it->second = value;
    else
        floats_.emplace(std::string(property), value);
}

float Material::getFloat(std::string_view property) const {
    auto it = floats_.find(property);
    return it != floats_.end() ? it->second : 0.0f;
}

void Material::setColor(std::string_view property, const Color& value) {
    auto it = colors_.find(property);
    if (it != colors_.end())
        it->second = value;
    else
        colors_.emplace(std::string(property), value);
}

Color Material::getColor(std::string_view property) const {
    auto it = colors_.find(property);
    return it != colors_.end() ? it->second : Color::black();
}

}  // namespace engine
