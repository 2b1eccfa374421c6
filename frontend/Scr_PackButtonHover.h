#pragma once
// Put by the shop on each pack button: the pointer entering and leaving it reaches the shop, where
// the shop scales it and shows its pack.
#include "frontend/ReenvioDePuntero.h"

class Scr_PackButtonHover : public ReenvioDePuntero<&Scr_ShopManager::OnPackButtonHoverEnter,
                                                    &Scr_ShopManager::OnPackButtonHoverExit> {
public:
    HUERTO_COMPONENT(Scr_PackButtonHover)

    engine::Ref<engine::RectTransform> buttonTransform;

    void Init(Scr_ShopManager& m, engine::RectTransform& t) {
        manager = &m;
        buttonTransform = &t;
    }

private:
    engine::RectTransform* Objetivo() const override { return buttonTransform.get(); }
};
