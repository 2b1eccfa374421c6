#include "engine/io/preferences_autosave.h"

#include "engine/io/preferences.h"

namespace engine {

// A failed save keeps its changes pending and has already warned; the next scene or the exit tries again.
void PreferencesAutosave::sceneLoaded() { Preferences::saveShared(); }

}  // namespace engine
