#pragma once
// The admin scene key: M loads the networked scene from any scene that carries this component, read from
// the keyboard itself rather than the game's input facade. Ignored while a text field is being typed in.
#include "engine/core/component.h"

class InputForAdmins : public engine::Component {
public:
    HUERTO_COMPONENT(InputForAdmins)

    static constexpr const char* EscenaMultijugador = "Scn_Multiplayer";

    void update() override;
};
