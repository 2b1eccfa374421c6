#include "match/Scr_WaveManager.h"

#include "engine/core/singleton.h"
#include "engine/core/static_reset.h"

engine::Ref<Scr_WaveManager> Scr_WaveManager::instance_;
const bool Scr_WaveManager::resetRegistered_ = engine::StaticReset::add([] { instance_ = nullptr; });

Scr_WaveManager* Scr_WaveManager::Instance() { return instance_.get(); }

// The first manager of the scene wins; a later one removes its own object.
void Scr_WaveManager::awake() { engine::claimFirstInstance(instance_, *this, false); }

void Scr_WaveManager::NotificarKill() { killsEnOleada++; }

void Scr_WaveManager::NotificarDanioRecibido(float cantidad) { danioRecibidoEnOleada += cantidad; }

void Scr_WaveManager::NotificarEstructuraPerdida() { estructurasPerdidasOleada++; }
