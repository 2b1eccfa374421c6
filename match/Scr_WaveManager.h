#pragma once
// The scene's match loop: waves, rests and the damage and kill records the adaptive rest feeds on.
// For now it holds the singleton slot and the per-wave records, fed by the players' damage and the NPCs'
// deaths through their class-wide events.
#include "data/WaveTypes.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"

class Scr_WaveManager : public engine::Component {
public:
    HUERTO_COMPONENT(Scr_WaveManager)

    using TipoOleada = ::TipoOleada;

    // The scene's manager; null until one is created, and once it is gone.
    static Scr_WaveManager* Instance();

    int waveCount = 0;
    int killsEnOleada = 0;
    float danioRecibidoEnOleada = 0;
    int estructurasPerdidasOleada = 0;

    void awake() override;
    void start() override;
    void onDestroy() override;

    void NotificarKill();
    // cantidad: player health lost, as a positive amount.
    void NotificarDanioRecibido(float cantidad);
    void NotificarEstructuraPerdida();

private:
    engine::Subscription dañoDeJugador_;
    engine::Subscription muerteDeNpc_;

    static engine::Ref<Scr_WaveManager> instance_;
    static const bool resetRegistered_;
};
