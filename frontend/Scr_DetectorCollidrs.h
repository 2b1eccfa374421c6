#pragma once
// A level-building aid: logs every collider found below its object, with each one's place and path.
#include <string>

#include "engine/core/component.h"

class Scr_DetectorCollidrs : public engine::Component {
public:
    HUERTO_COMPONENT(Scr_DetectorCollidrs)

    void start() override;

private:
    void Buscar(const engine::Transform& padre, const std::string& ruta) const;
};
