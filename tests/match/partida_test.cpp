// The whole match, headless, on the test map: a scripted player raises the three structures and shoots
// whatever comes, five waves on Normal, to the end state the rules predict.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "ai/Scr_BasicNPC.h"
#include "content/scenes/partida_de_prueba.h"
#include "data/EventosDeCombate.h"
#include "data/Scr_GameDifficultyManager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/io/file_io.h"
#include "match/EstructuraSalud.h"
#include "match/Scr_EstructuraSpawner.h"
#include "match/Scr_NPCSpawner.h"
#include "match/Scr_PlayerCoins.h"
#include "match/Scr_WaveManager.h"
#include "support/engine_fixture.h"

namespace {

using T = TipoOleada;

// Walks to each unraised structure and holds the key there; afterwards fires a shot every 0.25 s at the
// nearest living NPC, or at a spawning tombstone when no NPC is left.
class JugadorGuionado : public engine::Component {
public:
    HUERTO_COMPONENT(JugadorGuionado)

    int disparos = 0;

    void update() override {
        engine::ScriptedInput& teclado = engine::Engine::get().service<engine::InputSystem>().device();
        for (EstructuraSalud* e : engine::findAll<EstructuraSalud>()) {
            if (e->estructuraLevantada) continue;
            transform().setPosition(e->transform().position() + glm::vec3(0, 0, -2));
            if (!teclado.keyHeld(engine::KeyCode::E)) teclado.pressKey(engine::KeyCode::E);
            return;
        }
        if (teclado.keyHeld(engine::KeyCode::E)) teclado.releaseKey(engine::KeyCode::E);
        recarga_ -= engine::Time::deltaTime();
        if (recarga_ > 0) return;
        recarga_ = 0.25f;
        IAtacable* blanco = nullptr;
        float mejor = std::numeric_limits<float>::max();
        for (Scr_BasicNPC* n : engine::findAll<Scr_BasicNPC>()) {
            const float d = glm::distance(n->transform().position(), transform().position());
            if (!n->isDead && d < mejor) {
                mejor = d;
                blanco = n;
            }
        }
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

class PartidaTest : public testing_support::EngineTest {};

TEST_F(PartidaTest, FiveWavesOnNormalEndWhereTheRulesSay) {
    Scr_GameDifficultyManager::dificultadActual = Dificultad::Normal;
    Scr_GameDifficultyManager::limiteOleadasActual = LimiteOleadas::Cinco;
    eng().registerScene(content::kEscenaPartidaDePrueba, content::ConstruirPartidaDePrueba);
    ASSERT_TRUE(eng().loadSceneNow(content::kEscenaPartidaDePrueba));
    engine::GameObject::find("Jugador")->addComponent<JugadorGuionado>();
    stepFrames(1);

    Scr_WaveManager& wm = *Scr_WaveManager::Instance();
    std::vector<std::string> eventos;
    std::vector<T> tipos;
    std::vector<bool> bastionSinDanio;
    int bajas = 0, levantadas = 0;
    EstructuraSalud::OnEstructuraLevantada.add([&] { ++levantadas; });
    wm.OnOleadaIniciada.add([&](int n, T t, T) {
        tipos.push_back(t);
        eventos.push_back("oleada " + std::to_string(n));
    });
    wm.OnOleadaTerminada.add([&] { eventos.push_back("fin"); });
    wm.OnOleadaPerfecta.add([&] { eventos.push_back("fin"); });
    wm.OnBastionWaveFinalizada.add([&](bool ok) { bastionSinDanio.push_back(ok); });
    wm.OnPartidaCompletada.add([&] { eventos.push_back("completada"); });
    wm.OnTodasLasOleadasCompletadas.add([&](int n) { eventos.push_back("todas " + std::to_string(n)); });
    wm.OnJuegoPerdido.add([&] { eventos.push_back("perdido"); });
    EventosDeCombate::OnNpcMuerto.add([&] { ++bajas; });

    ASSERT_TRUE(stepUntil([&] { return !eventos.empty() && eventos.back() == "todas 5"; }, 60 * 60 * 30));

    EXPECT_EQ(levantadas, 3);
    EXPECT_EQ(wm.waveCount, 5);
    EXPECT_EQ(eventos, (std::vector<std::string>{"oleada 1", "fin", "oleada 2", "fin", "oleada 3", "fin",
                                                 "oleada 4", "fin", "oleada 5", "completada", "todas 5"}));
    EXPECT_NE(tipos[2], T::Normal) << "wave 3 is always special";
    EXPECT_NE(tipos[4], T::Normal) << "so is wave 5";
    // The rules' coins: each wave but the last by its type, 10 a kill, 300 for the match.
    int previstas = 300 + 10 * bajas;
    std::size_t bastion = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const bool dañada = tipos[i] == T::BastionWave && !bastionSinDanio[bastion];
        if (tipos[i] == T::BastionWave) ++bastion;
        previstas += tipos[i] == T::Normal || dañada ? 25 : 50;
    }
    EXPECT_GT(bajas, 20);
    EXPECT_EQ(Scr_PlayerCoins::CoinsActual(), previstas);
    EXPECT_EQ(engine::readFile(dataDir() / "coins.dat"), Scr_PlayerCoins::Escribir(previstas));
    for (EstructuraSalud* e : engine::findAll<EstructuraSalud>())
        EXPECT_EQ(e->GetTeamClass(), NPC_Class::Neutro);
    EXPECT_FALSE(wm.juegoPerdido);
}

}  // namespace
