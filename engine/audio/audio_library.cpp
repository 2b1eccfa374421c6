#include "engine/audio/audio_library.h"

#include <map>
#include <string>

#include "engine/core/static_reset.h"

namespace engine {
namespace {

std::map<std::string, AudioClipPtr, std::less<>>& clips() {
    static std::map<std::string, AudioClipPtr, std::less<>> c;
    return c;
}
const bool registered = StaticReset::add([] { clips().clear(); });

}  // namespace

AudioClipPtr AudioLibrary::add(AudioClipPtr clip) {
    if (clip) clips()[clip->name] = clip;
    return clip;
}

AudioClipPtr AudioLibrary::find(std::string_view name) {
    auto it = clips().find(name);
    return it == clips().end() ? nullptr : it->second;
}

}  // namespace engine
