#include "data/EventosDeCombate.h"

#include "engine/core/static_reset.h"

namespace {
const bool resetRegistered = engine::StaticReset::add([] {
    EventosDeCombate::OnDañoInfligido.clear();
    EventosDeCombate::OnNpcMuerto.clear();
});
}  // namespace
