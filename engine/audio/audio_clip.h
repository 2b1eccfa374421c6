#pragma once
// A sound asset as the headless audio model knows it: a name and a length. Shared between sources.
#include <memory>
#include <string>

namespace engine {

struct AudioClip {
    std::string name;
    float length = 0.0f;  // seconds

    static std::shared_ptr<const AudioClip> create(std::string name, float lengthSeconds) {
        return std::make_shared<const AudioClip>(AudioClip{std::move(name), lengthSeconds});
    }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
