#pragma once
// A defended structure of the map: the player raises it, the enemies attack it, and losing it loses the
// match. For now it holds its team, its health and the class-wide damage and destruction events.
#include "data/IEstructuraAtacable.h"
#include "engine/core/component.h"
#include "engine/core/event.h"

class EstructuraSalud : public engine::Component, public IEstructuraAtacable {
public:
    HUERTO_COMPONENT(EstructuraSalud)

    static inline engine::Event<> OnEstructuraLevantada;
    static inline engine::Event<> OnAlgunaEstructuraDestruida;
    static inline engine::Event<> OnAlgunaEstructuraDaniada;

    NPC_Class estructuraClass = NPC_Class::Plant;
    float saludMaxima = 2500;

    float saludActual = 0;
    bool estructuraLevantada = false;
    bool estructuraDestruida = false;

    void start() override;

    engine::Transform* ObtenerTransform() override;
    // A negative amount heals up to the maximum; neither the raised nor the destroyed state is tested.
    void RecibirDanio(float cantidad) override;
    bool EstaDestruida() const override { return estructuraDestruida; }
    NPC_Class GetTeamClass() const override { return estructuraClass; }

private:
    void Destruir();
};
