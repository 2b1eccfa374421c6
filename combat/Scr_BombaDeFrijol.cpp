/*
 * Runs a bomb from its fuse to its blast. Enabling puts it in a shared list and disabling takes it
 * out, while start launches the fuse, which ends in Explotar. The blast shakes cameras by
 * distance, then walks the colliders in its radius and picks one treatment for each: a decoration
 * hit, damage or healing. ownerClass decides between harm and healing, and the bomb destroys
 * itself at the end.
 */
#include "combat/Scr_BombaDeFrijol.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "combat/Scr_CameraThirdPerson.h"
#include "data/EventosDeCombate.h"
#include "data/IAtacable.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/static_reset.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

std::vector<engine::Ref<Scr_BombaDeFrijol>> Scr_BombaDeFrijol::allBeans_;
// The static list outlives a single run, so it is emptied on a static reset.
const bool Scr_BombaDeFrijol::resetRegistered_ = engine::StaticReset::add([] { allBeans_.clear(); });

namespace {
constexpr float kMechaSinData = 5;
}

void Scr_BombaDeFrijol::onEnable() { allBeans_.push_back(this); }

void Scr_BombaDeFrijol::onDisable() {
    // Entries whose bomb is already gone are dropped along with this one.
    std::erase_if(allBeans_, [this](const auto& b) { return !b || b.get() == this; });
}

void Scr_BombaDeFrijol::start() {
    if (spawnSound) engine::AudioSource::playClipAtPoint(spawnSound, transform().position(), soundVolume);
    startRoutine(Mecha());
}

engine::Routine Scr_BombaDeFrijol::Mecha() {
    co_await engine::wait::seconds(data ? data->explosionTime : kMechaSinData);
    Explotar();
}

void Scr_BombaDeFrijol::Explotar() {
    // The flag lets Explotar be called from outside before the fuse ends without a second blast.
    if (exploded) return;
    exploded = true;
    if (!data) {
        engine::Log::warning(gameObject().name + ": Scr_BombaDeFrijol explotó sin data asignada.");
        engine::destroy(gameObject());
        return;
    }
    const glm::vec3 pos = transform().position();
    if (explosionSound) engine::AudioSource::playClipAtPoint(explosionSound, pos, soundVolume);
    if (engine::GameObject* vfx = explosionVFX.get()) engine::instantiate(*vfx, pos, glm::quat(1, 0, 0, 0));

    if (shakeCamera)
        for (Scr_CameraThirdPerson* camara : engine::findAll<Scr_CameraThirdPerson>()) {
            const float d = glm::distance(camara->transform().position(), pos);
            // With a range of 15 and a magnitude of 0.2, a camera 5 away shakes at about 0.13 and
            // one at 15 at zero. The range test also keeps the division off zero.
            if (d <= shakeMaxDistance && shakeMaxDistance > 0)
                camara->TriggerExplosionShake(shakeDuration, (1 - d / shakeMaxDistance) * shakeMagnitude);
        }

    // Each target once, whichever of its colliders the blast finds first.
    std::vector<const IAtacable*> tratados;
    const FuenteDeDaño fuente{OrigenDeDaño::Explosion, true, engine::Ref<engine::GameObject>(&gameObject())};
    for (engine::Collider* c : engine::Physics::overlapSphere(pos, data->explosionRadius)) {
        const AtacablesEnPadres atacables(c->gameObject());
        const auto nuevo = [&tratados](IAtacable* a) {
            if (!a || std::find(tratados.begin(), tratados.end(), a) != tratados.end()) return false;
            tratados.push_back(a);
            return true;
        };
        // A decoration settles the collider, even when already treated, so nothing else found on
        // it is hurt or healed.
        if (IAtacable* deco = atacables.de(TipoAtacable::Decoracion); deco) {
            if (nuevo(deco)) deco->RecibirAtaque(0, fuente);
            continue;
        }
        IAtacable* npc = atacables.de(TipoAtacable::NpcBasico);
        // With zero damage an enemy NPC falls through to the healing part, where its side rules it
        // out.
        if (data->explosionDamage > 0 && npc && npc->GetTeamClass() != ownerClass) {
            if (nuevo(npc)) {
                npc->RecibirAtaque(data->explosionDamage, fuente);
                EventosDeCombate::OnDañoInfligido.raise(data->explosionDamage);
            }
            continue;
        }
        if (data->healAmount <= 0) continue;
        IAtacable* jugador = atacables.de(TipoAtacable::Jugador);
        if (jugador && jugador->GetTeamClass() == ownerClass) {
            if (nuevo(jugador)) jugador->Curar(data->healAmount);
        } else if (npc && npc->GetTeamClass() == ownerClass && nuevo(npc)) {
            npc->Curar(data->healAmount);
        }
    }
    engine::destroy(gameObject());
}
