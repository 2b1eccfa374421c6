#pragma once
// Saves the shared preferences each time a scene has loaded, so that a crash costs at most the changes of
// one scene; the orderly exit saves the rest. The game adds it as a service of its engine.
#include "engine/core/engine_service.h"

namespace engine {

class PreferencesAutosave : public EngineService {
public:
    void sceneLoaded() override;
};

}  // namespace engine
