#pragma once
// The minimal boss: health and speed from its definition, and, when asked to follow, it walks after the
// "Player". It has no attack and no death of its own.
#include "data/Scrb_BossZombie.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/io/definition_assets.h"

namespace engine {
class NavMeshAgent;
}

class Scr_BossZombie : public engine::Component {
public:
    HUERTO_COMPONENT(Scr_BossZombie)

    engine::DefinitionRef<Scrb_BossZombie> bossData;
    int health = 0;
    float velocity = 0;
    bool isFollow = false;
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::Transform> playerTransform;

    void start() override;
    void update() override;
};
