#pragma once
// Put by the shop on each pack button: the pointer entering and leaving it reaches the shop, where
// the shop scales it and shows its pack.
#include "frontend/ReenvioDePuntero.h"

class Scr_PackButtonHover : public ReenvioDePuntero<&ITiendaDeSobres::OnPackButtonHoverEnter,
                                                    &ITiendaDeSobres::OnPackButtonHoverExit> {
public:
    HUERTO_COMPONENT(Scr_PackButtonHover)

    engine::Ref<engine::RectTransform> buttonTransform;

    void Init(ITiendaDeSobres& m, engine::RectTransform& t) {
        manager = &m;
        buttonTransform = &t;
    }

private:
    engine::RectTransform* Objetivo() const override { return buttonTransform.get(); }
};
