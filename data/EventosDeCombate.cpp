#include "data/EventosDeCombate.h"

#include "engine/core/static_reset.h"

// Defined here, beside their reset, so whatever uses them links the reset in too.
engine::Event<int> EventosDeCombate::OnDañoInfligido;
engine::Event<> EventosDeCombate::OnNpcMuerto;

namespace {
const bool resetRegistered = engine::StaticReset::add([] {
    EventosDeCombate::OnDañoInfligido.clear();
    EventosDeCombate::OnNpcMuerto.clear();
});
}  // namespace
