#pragma once
// A diagnostic of the character scene: logs, for each character button, the first object under it tagged
// "MiTag".
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

class ClassSetup : public engine::Component {
public:
    HUERTO_COMPONENT(ClassSetup)

    static constexpr const char* kEtiqueta = "MiTag";

    std::vector<engine::Ref<engine::GameObject>> characterButtons;

    void start() override;
};
