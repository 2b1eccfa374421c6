#pragma once
// The headless match's scripted player: it raises the structures of the test map, then shoots whatever
// comes. Shared by the match test and the tests that run the same match with more on the map.
#include <cstddef>
#include <limits>
#include <vector>

#include "ai/Scr_BasicNPC.h"
#include "ai/Scr_NpcBrain.h"
#include "data/EventosDeCombate.h"
#include "data/IAtacable.h"
#include "data/WaveTypes.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "match/EstructuraSalud.h"
#include "match/Scr_EstructuraSpawner.h"

namespace partida_test {

// Walks to the first unraised structure and holds the key there; false once all are up (key released).
inline bool LevantarEstructuras(engine::Transform& jugador) {
    engine::ScriptedInput& teclado = engine::Engine::get().service<engine::InputSystem>().device();
    for (EstructuraSalud* e : engine::findAll<EstructuraSalud>()) {
        if (e->estructuraLevantada) continue;
        jugador.setPosition(e->transform().position() + glm::vec3(0, 0, -2));
        if (!teclado.keyHeld(engine::KeyCode::E)) teclado.pressKey(engine::KeyCode::E);
        return true;
    }
    if (teclado.keyHeld(engine::KeyCode::E)) teclado.releaseKey(engine::KeyCode::E);
    return false;
}

// What the waves before the last pay, by their types in order: 25 for a normal wave or a bastion wave with
// structure damage (`bastionSinDanio` in order of the bastion waves), 50 for any other special one.
inline int MonedasDeLasOleadas(const std::vector<TipoOleada>& tipos,
                               const std::vector<bool>& bastionSinDanio) {
    int monedas = 0;
    std::size_t bastion = 0;
    for (std::size_t i = 0; i + 1 < tipos.size(); ++i) {
        const bool dañada = tipos[i] == TipoOleada::BastionWave && !bastionSinDanio.at(bastion);
        if (tipos[i] == TipoOleada::BastionWave) ++bastion;
        monedas += tipos[i] == TipoOleada::Normal || dañada ? 25 : 50;
    }
    return monedas;
}

// Walks to each unraised structure and holds the key there; afterwards fires a shot every 0.25 s at the
// nearest living NPC or brain, or at a spawning tombstone when none is left.
class JugadorGuionado : public engine::Component {
public:
    HUERTO_COMPONENT(JugadorGuionado)

    int disparos = 0;

    void update() override {
        if (LevantarEstructuras(transform())) return;
        recarga_ -= engine::Time::deltaTime();
        if (recarga_ > 0) return;
        recarga_ = 0.25f;
        IAtacable* blanco = nullptr;
        float mejor = std::numeric_limits<float>::max();
        const auto considerar = [&](auto* n) {
            const float d = glm::distance(n->transform().position(), transform().position());
            if (!n->isDead && d < mejor) {
                mejor = d;
                blanco = n;
            }
        };
        for (Scr_BasicNPC* n : engine::findAll<Scr_BasicNPC>()) considerar(n);
        for (Scr_NpcBrain* n : engine::findAll<Scr_NpcBrain>()) considerar(n);
        if (!blanco)
            for (Scr_EstructuraSpawner* l : engine::findAll<Scr_EstructuraSpawner>())
                if (l->EstaActiva() && l->InvocadosActuales() == 0) blanco = l;
        if (!blanco) return;
        FuenteDeDaño fuente;
        fuente.origen = OrigenDeDaño::Bala;
        fuente.atacante = &gameObject();
        blanco->RecibirAtaque(400, fuente);
        ++disparos;
    }

private:
    float recarga_ = 0;
};

}  // namespace partida_test
