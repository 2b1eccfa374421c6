#pragma once
// A mixer asset: named output groups that sources route to, and exposed float parameters (volumes,
// cut-offs) that the game sets by name.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioMixer;

struct AudioMixerGroup {
    std::string name;
    std::weak_ptr<AudioMixer> mixer;
};

class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
public:
    static std::shared_ptr<AudioMixer> create(std::string name);

    const std::string& name() const { return name_; }

    // Makes a parameter settable by name; exposing one again resets its default and value.
    void exposeParameter(std::string parameter, float defaultValue);
    bool hasParameter(std::string_view parameter) const;
    // False, with one warning per name, when the parameter is not exposed.
    bool setFloat(std::string_view parameter, float value);
    // False (and value untouched) when the parameter is not exposed.
    bool getFloat(std::string_view parameter, float& value) const;
    // Back to the default; false when not exposed.
    bool clearFloat(std::string_view parameter);

    std::shared_ptr<AudioMixerGroup> addGroup(std::string groupName);
    std::shared_ptr<AudioMixerGroup> findGroup(std::string_view groupName) const;
    const std::vector<std::shared_ptr<AudioMixerGroup>>& groups() const { return groups_; }

private:
    explicit AudioMixer(std::string name) : name_(std::move(name)) {}

    struct Parameter {
        float defaultValue;
        float value;
    };
    std::string name_;
    std::map<std::string, Parameter, std::less<>> parameters_;
    std::vector<std::string> warned_;
    std::vector<std::shared_ptr<AudioMixerGroup>> groups_;
};

}  // namespace engine
