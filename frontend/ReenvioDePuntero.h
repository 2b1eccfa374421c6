#pragma once
// The shape the shop's hover relays share: a rectangle whose pointer enter and exit reach two operations of
// the shop that put the relay there.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "frontend/ITiendaDeSobres.h"

template <void (ITiendaDeSobres::*Entrar)(engine::RectTransform&),
          void (ITiendaDeSobres::*Salir)(engine::RectTransform&)>
class ReenvioDePuntero : public engine::Component, public engine::PointerHandler {
public:
    engine::Ref<ITiendaDeSobres> manager;

    void onPointerEnter(const engine::PointerEventData&) override { Reenviar(Entrar); }
    void onPointerExit(const engine::PointerEventData&) override { Reenviar(Salir); }

protected:
    virtual engine::RectTransform* Objetivo() const = 0;

private:
    void Reenviar(void (ITiendaDeSobres::*operacion)(engine::RectTransform&)) const {
        ITiendaDeSobres* m = manager.get();
        engine::RectTransform* t = Objetivo();
        if (m && t) (m->*operacion)(*t);
    }
};
