#include "combat/Scr_BombaDeFrijol.h"

#include <algorithm>

#include "engine/core/static_reset.h"

std::vector<engine::Ref<Scr_BombaDeFrijol>> Scr_BombaDeFrijol::allBeans_;
const bool Scr_BombaDeFrijol::resetRegistered_ = engine::StaticReset::add([] { allBeans_.clear(); });

void Scr_BombaDeFrijol::onEnable() { allBeans_.push_back(this); }

void Scr_BombaDeFrijol::onDisable() {
    std::erase_if(allBeans_, [this](const auto& b) { return !b || b.get() == this; });
}
