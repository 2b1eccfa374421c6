#pragma once
// A tombstone: an attackable object that spawns batches of NPCs until its lifetime ends or it is broken.
// For now it holds its team, its health, its active and destroyed states and the destruction event.
#include "data/IEstructuraAtacable.h"
#include "engine/core/component.h"
#include "engine/core/event.h"

class Scr_EstructuraSpawner : public engine::Component, public IEstructuraAtacable {
public:
    HUERTO_COMPONENT(Scr_EstructuraSpawner)

    engine::Event<> OnEstructuraDestruidaPorDanio;

    NPC_Class estructuraClass = NPC_Class::Plant;
    float saludMaxima = 500;

    float saludActual = 0;
    bool estructuraActiva = false;
    bool destruidaPorDanio = false;

    void start() override;

    bool EstaActiva() const override { return estructuraActiva; }
    engine::Transform* ObtenerTransform() override;
    // Ignored when destroyed or not active.
    void RecibirDanio(float cantidad) override;
    bool EstaDestruida() const override { return destruidaPorDanio; }
    NPC_Class GetTeamClass() const override { return estructuraClass; }

private:
    void DestruirPorDanio();
};
