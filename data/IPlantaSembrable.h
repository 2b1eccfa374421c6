#pragma once
// What sowing needs of the plant it creates: its definition before it starts, and word of its death.
// The planted defender implements it, so the ability slots never reach up into the AI.
#include <memory>

#include "data/Scrb_PlantData.h"
#include "engine/core/event.h"

class IPlantaSembrable {
public:
    virtual ~IPlantaSembrable() = default;

    virtual void AsignarDataSembrada(std::shared_ptr<const Scrb_PlantData> data) = 0;
    virtual engine::Event<>& EventoDeMuerte() = 0;
};
