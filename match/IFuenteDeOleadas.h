#pragma once
// What a defended structure hears of the scene's match loop, so that the structure and the loop, which
// also calls the structures, do not include each other.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/static_reset.h"

class IFuenteDeOleadas {
public:
    virtual ~IFuenteDeOleadas() = default;

    // Raised with the number of waves played, a while after the last wave of a limited match.
    virtual engine::Event<int>& EventoTodasLasOleadasCompletadas() = 0;
    // Raised at the end of a wave (not the last) in which a structure took damage.
    virtual engine::Event<>& EventoOleadaTerminada() = 0;

    // The scene's match loop, or null; read from a weak handle at each call.
    static IFuenteDeOleadas* Actual() { return dynamic_cast<IFuenteDeOleadas*>(actual_.get()); }
    static void Registrar(engine::Component& fuente) { actual_ = &fuente; }

private:
    static inline engine::Ref<engine::Component> actual_;
    static inline const bool resetRegistered_ = engine::StaticReset::add([] { actual_ = nullptr; });
};
