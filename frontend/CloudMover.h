#pragma once
// Moves one cloud left at its speed and removes it once it has left the spawner's area.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"
#include "frontend/ContadorDeNubes.h"

class CloudMover : public engine::Component {
public:
    HUERTO_COMPONENT(CloudMover)

    float _speed = 0;
    float _destroyX = 0;
    engine::Ref<ContadorDeNubes> _spawner;  // the CloudSpawner that made it
    engine::Ref<engine::RectTransform> _rect;

    void Init(float speed, float destroyX, ContadorDeNubes* spawner);

    void update() override;
    void onDestroy() override;

private:
    // However the cloud goes (off the left edge, or removed with its area), the spawner counts it once.
    void Salir();
    bool counted_ = false;
};
