/*
 * Keeps the single holder in a static handle: awake claims it for the first one, Instance reads
 * it, and a registered reset empties it.
 */
#include "match/Scr_CharacterSelectionManager.h"

#include "engine/core/singleton.h"
#include "engine/core/static_reset.h"

engine::Ref<Scr_CharacterSelectionManager> Scr_CharacterSelectionManager::instance_;
const bool Scr_CharacterSelectionManager::resetRegistered_ =
    engine::StaticReset::add([] { instance_ = nullptr; });

Scr_CharacterSelectionManager* Scr_CharacterSelectionManager::Instance() { return instance_.get(); }

void Scr_CharacterSelectionManager::awake() { engine::claimFirstInstance(instance_, *this, true); }
