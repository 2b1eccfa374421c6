#pragma once
// A material as the game touches it: float and colour properties by name (sky exposure, tint, rotation).
#include <map>
#include <string>
#include <string_view>

#include "engine/math/color.h"

namespace engine {

class Material {
public:
    explicit Material(std::string name = "Material") : name(std::move(name)) {}
    // A copy with its own name, as a runtime instance of a shared material.
    Material(const Material& source, std::string newName) : Material(source) { name = std::move(newName); }
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    std::string name;

    bool hasProperty(std::string_view property) const;
    void setFloat(std::string_view property, float value);
    // 0 when the material has no such float.
    float getFloat(std::string_view property) const;
    void setColor(std::string_view property, const Color& value);
    // Black when the material has no such colour.
    Color getColor(std::string_view property) const;

    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }

private:
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Color, std::less<>> colors_;
};

}  // namespace engine
