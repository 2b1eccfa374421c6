#pragma once
// A secondary base that takes part only in the defend-the-bases wave; losing it never ends the match.
// For now it holds its team, its health, its active and destroyed states and its class-wide events.
#include "data/IEstructuraAtacable.h"
#include "engine/core/component.h"
#include "engine/core/event.h"

class MiniBaseSalud : public engine::Component, public IEstructuraAtacable {
public:
    HUERTO_COMPONENT(MiniBaseSalud)

    static inline engine::Event<MiniBaseSalud*> OnMiniBaseActivada;
    static inline engine::Event<MiniBaseSalud*> OnMiniBaseDestruida;

    NPC_Class estructuraClass = NPC_Class::Plant;
    float saludMaxima = 800;

    float saludActual = 0;
    bool activa = false;
    bool destruida = false;

    void awake() override;

    bool EstaActiva() const override { return activa; }
    engine::Transform* ObtenerTransform() override;
    // Ignored unless active and not destroyed.
    void RecibirDanio(float cantidad) override;
    bool EstaDestruida() const override { return destruida; }
    NPC_Class GetTeamClass() const override { return estructuraClass; }

private:
    void Destruir();
};
