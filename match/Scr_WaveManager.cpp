#include "match/Scr_WaveManager.h"

#include "ai/RegistrosNpc.h"
#include "combat/Scr_PlayerStats.h"
#include "data/EventosDeCombate.h"
#include "engine/core/singleton.h"
#include "engine/core/static_reset.h"

engine::Ref<Scr_WaveManager> Scr_WaveManager::instance_;
const bool Scr_WaveManager::resetRegistered_ = engine::StaticReset::add([] { instance_ = nullptr; });

Scr_WaveManager* Scr_WaveManager::Instance() { return instance_.get(); }

// The first manager of the scene wins; a later one removes its own object.
void Scr_WaveManager::awake() {
    if (!engine::claimFirstInstance(instance_, *this, false)) return;
    // The scene's manager hears every player's damage and hands it to the manager the player is wired
    // to, when it is (that one may never wake: an editor link off the scene), else keeps it.
    const engine::Ref<Scr_WaveManager> self(this);
    dañoDeJugador_ =
        Scr_PlayerStats::OnAlgunJugadorDañado.add([self](Scr_PlayerStats& jugador, float cantidad) {
            Scr_WaveManager* propio = self.get();
            if (!propio || propio != Instance()) return;
            Scr_WaveManager* destino = jugador.waveManager ? jugador.waveManager.get() : propio;
            destino->NotificarDanioRecibido(cantidad);
        });
    muerteDeNpc_ = EventosDeCombate::OnNpcMuerto.add([self] {
        if (Scr_WaveManager* propio = self.get(); propio && propio == Instance()) propio->NotificarKill();
    });
}

// What a lost match left class-wide (a defend-the-bases flag, the zone, lures and slots) must not reach
// the next one.
void Scr_WaveManager::start() { RegistrosNpc::ReiniciarEstadoDePartida(); }

void Scr_WaveManager::onDestroy() {
    // Only the scene's own manager subscribed; a duplicate that removed itself leaves the match alone.
    const bool eraDeLaEscena = static_cast<bool>(muerteDeNpc_);
    Scr_PlayerStats::OnAlgunJugadorDañado.remove(dañoDeJugador_);
    EventosDeCombate::OnNpcMuerto.remove(muerteDeNpc_);
    if (eraDeLaEscena) RegistrosNpc::ReiniciarEstadoDePartida();
}

void Scr_WaveManager::NotificarKill() { killsEnOleada++; }

void Scr_WaveManager::NotificarDanioRecibido(float cantidad) { danioRecibidoEnOleada += cantidad; }

void Scr_WaveManager::NotificarEstructuraPerdida() { estructurasPerdidasOleada++; }
