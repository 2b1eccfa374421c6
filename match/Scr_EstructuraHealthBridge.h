#pragma once
// Lets weapons that know only the generic health hurt a tombstone on the same object.
#include "combat/Health.h"
#include "engine/core/ref.h"

class Scr_EstructuraSpawner;

class Scr_EstructuraHealthBridge : public Health {
public:
    HUERTO_COMPONENT(Scr_EstructuraHealthBridge)

    engine::Ref<Scr_EstructuraSpawner> estructura;

    // Only finds the tombstone: the generic health value plays no part.
    void Start() override;
    void TakeDamage(float amount) override;
};
