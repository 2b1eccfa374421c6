/*
 * Stores float parameters by name, each with a default and a current value, and owns the output
 * groups. A parameter must be exposed before it can be set, read or cleared. Groups point back to
 * the mixer weakly, so keeping a group does not keep its mixer alive.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

std::shared_ptr<AudioMixer> AudioMixer::create(std::string name) {
    // The constructor is private, so make_shared cannot reach it; shared ownership from the start
    // is what lets addGroup use weak_from_this.
    return std::shared_ptr<AudioMixer>(new AudioMixer(std::move(name)));
}

void AudioMixer::exposeParameter(std::string parameter, float defaultValue) {
    parameters_[std::move(parameter)] = {defaultValue, defaultValue};
}

bool AudioMixer::hasParameter(std::string_view parameter) const {
    return parameters_.find(parameter) != parameters_.end();
}

bool AudioMixer::setFloat(std::string_view parameter, float value) {
    auto it = parameters_.find(parameter);
    if (it == parameters_.end()) {
        // Remembered per mixer, so setting a missing name every frame logs once.
        if (std::find(warned_.begin(), warned_.end(), parameter) == warned_.end()) {
            warned_.emplace_back(parameter);
            Log::warning("AudioMixer '" + name_ + "': no exposed parameter '" + std::string(parameter) + "'");
        }
        return false;
    }
    it->second.value = value;
    return true;
}

bool AudioMixer::getFloat(std::string_view parameter, float& value) const {
    auto it = parameters_.find(parameter);
    if (it == parameters_.end()) return false;
    value = it->second.value;
    return true;
}

bool AudioMixer::clearFloat(std::string_view parameter) {
    auto it = parameters_.find(parameter);
    if (it == parameters_.end()) return false;
    it->second.value = it->second.defaultValue;
    return true;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::addGroup(std::string groupName) {
    auto group = std::make_shared<AudioMixerGroup>(AudioMixerGroup{std::move(groupName), weak_from_this()});
    groups_.push_back(group);
    return group;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::findGroup(std::string_view groupName) const {
    // Adding a group does not check for duplicate names; the earliest one wins here.
    for (const auto& g : groups_)
        if (g->name == groupName) return g;
    return nullptr;
}

}  // namespace engine
