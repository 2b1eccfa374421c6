#pragma once
// The bean bomb a player throws: it lies where it lands, lures zombie NPCs and later explodes. For now it
// holds the side of its thrower and the class-wide list of live bombs the NPCs chase.
#include <vector>

#include "data/NPC_Class.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

class Scr_BombaDeFrijol : public engine::Component {
public:
    HUERTO_COMPONENT(Scr_BombaDeFrijol)

    // Every enabled bomb, in order of enabling.
    static const std::vector<engine::Ref<Scr_BombaDeFrijol>>& AllBeans() { return allBeans_; }

    NPC_Class ownerClass = NPC_Class::Plant;

    void onEnable() override;
    void onDisable() override;

private:
    static std::vector<engine::Ref<Scr_BombaDeFrijol>> allBeans_;
    static const bool resetRegistered_;
};
