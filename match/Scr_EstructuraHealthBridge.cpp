/*
 * Forwards damage to the spawner on the same object, searching again while the handle is empty;
 * without one, hits are dropped.
 */
#include "match/Scr_EstructuraHealthBridge.h"

#include "match/Scr_EstructuraSpawner.h"

void Scr_EstructuraHealthBridge::Start() { estructura = getComponent<Scr_EstructuraSpawner>(); }

void Scr_EstructuraHealthBridge::TakeDamage(float amount) {
    if (!estructura) estructura = getComponent<Scr_EstructuraSpawner>();
    if (Scr_EstructuraSpawner* e = estructura.get()) e->RecibirDanio(amount);
}
