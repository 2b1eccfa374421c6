#pragma once
// The room-code prototype's weapon: a placeholder on the character that does nothing yet.
#include "engine/core/component.h"

class Scr_WeaponMP : public engine::Component {
public:
    HUERTO_COMPONENT(Scr_WeaponMP)

    void start() override {}
};
