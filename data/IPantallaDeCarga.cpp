/*
 * Keeps the enabled loading screens in joining order, so the spawner can ask for the latest one.
 */
#include "data/IPantallaDeCarga.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/static_reset.h"

std::vector<engine::Ref<IPantallaDeCarga>> IPantallaDeCarga::activas_;
const bool IPantallaDeCarga::resetRegistered_ = engine::StaticReset::add([] { activas_.clear(); });

IPantallaDeCarga* IPantallaDeCarga::Activa() {
    // Newest first; a reference whose screen is gone reads as null and is passed over.
    for (auto it = activas_.rbegin(); it != activas_.rend(); ++it)
        if (IPantallaDeCarga* p = it->get()) return p;
    return nullptr;
}

void IPantallaDeCarga::UnirseAlRegistro() {
    // Leaving first keeps one entry per screen and moves a rejoining one to the end.
    SalirDelRegistro();
    activas_.emplace_back(this);
}

void IPantallaDeCarga::SalirDelRegistro() {
    // Also drops entries of screens destroyed without leaving.
    std::erase_if(activas_, [this](const engine::Ref<IPantallaDeCarga>& r) { return !r || r.get() == this; });
}
