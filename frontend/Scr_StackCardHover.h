#pragma once
// Put by the shop on each stacked reveal card: the pointer entering and leaving it reaches the shop, where
// the shop fans the stack out and grows the card.
#include "frontend/ReenvioDePuntero.h"

class Scr_StackCardHover
    : public ReenvioDePuntero<&ITiendaDeSobres::OnCardHoverEnter, &ITiendaDeSobres::OnCardHoverExit> {
public:
    HUERTO_COMPONENT(Scr_StackCardHover)

    engine::Ref<engine::RectTransform> cardTransform;

    void Init(ITiendaDeSobres& m, engine::RectTransform& t) {
        manager = &m;
        cardTransform = &t;
    }

private:
    engine::RectTransform* Objetivo() const override { return cardTransform.get(); }
};
