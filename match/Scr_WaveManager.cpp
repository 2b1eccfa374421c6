#include "match/Scr_WaveManager.h"

#include "ai/RegistrosNpc.h"
#include "ai/Scr_BasicNPC.h"
#include "engine/core/singleton.h"
#include "engine/core/static_reset.h"

engine::Ref<Scr_WaveManager> Scr_WaveManager::instance_;
const bool Scr_WaveManager::resetRegistered_ = engine::StaticReset::add([] { instance_ = nullptr; });

Scr_WaveManager* Scr_WaveManager::Instance() { return instance_.get(); }

// The first manager of the scene wins; a later one removes its own object.
void Scr_WaveManager::awake() {
    if (engine::claimFirstInstance(instance_, *this, false))
        killsSub_ = Scr_BasicNPC::OnNpcKill.add([this] { NotificarKill(); });
}

// What a lost match left class-wide (a defend-the-bases flag, the zone, lures and slots) must not reach
// the next one.
void Scr_WaveManager::start() { RegistrosNpc::ReiniciarEstadoDePartida(); }

// Only the scene's own manager subscribed; a duplicate that removed itself leaves the match alone.
void Scr_WaveManager::onDestroy() {
    if (!killsSub_) return;
    Scr_BasicNPC::OnNpcKill.remove(killsSub_);
    RegistrosNpc::ReiniciarEstadoDePartida();
}

void Scr_WaveManager::NotificarKill() { killsEnOleada++; }

void Scr_WaveManager::NotificarDanioRecibido(float cantidad) { danioRecibidoEnOleada += cantidad; }

void Scr_WaveManager::NotificarEstructuraPerdida() { estructurasPerdidasOleada++; }
