#pragma once
// A pool of indicator images made in the editor, handed out and taken back one at a time.
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/ref.h"

namespace engine {
class Camera;
class Image;
}  // namespace engine

class Scr_IndicadorPool : public engine::Component {
public:
    HUERTO_COMPONENT(Scr_IndicadorPool)

    // The main camera when not set.
    engine::Ref<engine::Camera> camaraReferencia;
    std::vector<engine::Ref<engine::Image>> iconosPool;
    // By the image's object id; true while handed out.
    std::unordered_map<engine::ObjectId, bool> ocupados;

    // The newest pool; null when none is alive.
    static Scr_IndicadorPool* Instance();

    // The first free image in list order, activated; null with a warning when all are in use.
    engine::Image* SolicitarIcono();
    void LiberarIcono(engine::Image* imagen);
    engine::Camera* Camara() const;

    void awake() override;

private:
    static engine::Ref<Scr_IndicadorPool> instance_;
    static const bool resetRegistered_;
};
