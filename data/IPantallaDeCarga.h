#pragma once
// What the character spawner asks of the match's loading screen, which lives above it: take the freshly
// spawned player and hold it still while the screen is up. A screen joins the class-wide registry while it
// is enabled on an active object, so a skipped screen (deactivated at creation) is never found.
#include <vector>

#include "engine/core/ref.h"

namespace engine {
class GameObject;
}  // namespace engine

class IPantallaDeCarga {
public:
    virtual ~IPantallaDeCarga() = default;

    // Nothing for no object.
    virtual void SetPlayer(engine::GameObject* player) = 0;

    // The screen that joined last and is still enabled, or null.
    static IPantallaDeCarga* Activa();

protected:
    // An implementation joins from its enable callback and leaves from its disable callback.
    void UnirseAlRegistro();
    void SalirDelRegistro();

private:
    static std::vector<engine::Ref<IPantallaDeCarga>> activas_;
    static const bool resetRegistered_;
};
