#pragma once
// The shape the shop's hover relays share: a rectangle whose pointer enter and exit reach two operations of
// the shop that put the relay there.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "frontend/Scr_ShopManager.h"

template <void (Scr_ShopManager::*Entrar)(engine::RectTransform&),
          void (Scr_ShopManager::*Salir)(engine::RectTransform&)>
class ReenvioDePuntero : public engine::Component, public engine::PointerHandler {
public:
    engine::Ref<Scr_ShopManager> manager;

    void onPointerEnter(const engine::PointerEventData&) override { Reenviar(Entrar); }
    void onPointerExit(const engine::PointerEventData&) override { Reenviar(Salir); }

protected:
    virtual engine::RectTransform* Objetivo() const = 0;

private:
    void Reenviar(void (Scr_ShopManager::*operacion)(engine::RectTransform&)) const {
        Scr_ShopManager* m = manager.get();
        engine::RectTransform* t = Objetivo();
        if (m && t) (m->*operacion)(*t);
    }
};
