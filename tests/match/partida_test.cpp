// The whole match, headless, on the test map: a scripted player raises the three structures and shoots
// whatever comes, five waves on Normal, to the end state the rules predict. Once with shots dealt straight
// to the nearest target, once with NPCs that walk and bite, brains in the late waves and a player firing a
// real weapon.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "ai/RegistrosNpc.h"
#include "ai/Scr_BasicNPC.h"
#include "ai/Scr_NpcBrain.h"
#include "ai/Scr_PotInteraction.h"
#include "combat/weapon_fixture.h"
#include "content/scenes/macetas.h"
#include "content/scenes/pantallas_de_partida.h"
#include "content/scenes/partida_de_prueba.h"
#include "content/templates/plant_templates.h"
#include "data/EventosDeCombate.h"
#include "data/GameState.h"
#include "data/Scr_GameDifficultyManager.h"
#include "data/Scr_PlantInventory.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/io/file_io.h"
#include "engine/io/preferences.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "match/EstructuraSalud.h"
#include "match/Scr_EstructuraSpawner.h"
#include "match/Scr_EventoPostOleadas.h"
#include "match/Scr_NPCSpawner.h"
#include "match/Scr_PantallaDerrota.h"
#include "match/Scr_PantallaResultados.h"
#include "match/Scr_PlayerCoins.h"
#include "match/Scr_WaveManager.h"
#include "match/Scr_WaveUI.h"
#include "match/jugador_guionado.h"
#include "support/engine_fixture.h"

namespace {

using T = TipoOleada;
using partida_test::JugadorGuionado;
using partida_test::LevantarEstructuras;

// Aims the camera's centre at the nearest living NPC or brain and holds the trigger while there is one; the
// weapon does the rest. Runs before the weapon reads its input.
class TiradorGuionado : public engine::Component {
public:
    HUERTO_COMPONENT(TiradorGuionado)
    int executionOrder() const override { return -900; }

    engine::Ref<engine::Transform> camara;
    glm::vec3 puesto{0, 0, 2};

    void update() override {
        if (LevantarEstructuras(transform())) return;
        transform().setPosition(puesto);
        const engine::Transform* blanco = nullptr;
        float mejor = std::numeric_limits<float>::max();
        const auto considerar = [&](const auto& lista) {
            for (const auto& r : lista) {
                const auto* n = r.get();
                if (!n || n->isDead) continue;
                const float d = glm::distance(n->transform().position(), puesto);
                if (d < mejor) {
                    mejor = d;
                    blanco = &n->transform();
                }
            }
        };
        considerar(RegistrosNpc::AllNPCs);
        considerar(RegistrosNpc::AllBrainNPCs);
        if (blanco) camara->lookAt(blanco->position());
        GameInput::SetFireHeld(blanco != nullptr);
    }
};

// What the match raised, in order, and what the rules then predict for the wallet.
struct RegistroDePartida {
    std::vector<std::string> eventos;
    std::vector<T> tipos;
    std::vector<bool> bastionSinDanio;
    int bajas = 0, levantadas = 0;

    explicit RegistroDePartida(Scr_WaveManager& wm) {
        EstructuraSalud::OnEstructuraLevantada.add([this] { ++levantadas; });
        wm.OnOleadaIniciada.add([this](int n, T t, T) {
            tipos.push_back(t);
            eventos.push_back("oleada " + std::to_string(n));
        });
        wm.OnOleadaTerminada.add([this] { eventos.push_back("fin"); });
        wm.OnOleadaPerfecta.add([this] { eventos.push_back("fin"); });
        wm.OnBastionWaveFinalizada.add([this](bool ok) { bastionSinDanio.push_back(ok); });
        wm.OnPartidaCompletada.add([this] { eventos.push_back("completada"); });
        wm.OnTodasLasOleadasCompletadas.add(
            [this](int n) { eventos.push_back("todas " + std::to_string(n)); });
        wm.OnJuegoPerdido.add([this] { eventos.push_back("perdido"); });
        EventosDeCombate::OnNpcMuerto.add([this] { ++bajas; });
    }
    bool terminada() const {
        return !eventos.empty() && (eventos.back() == "todas 5" || eventos.back() == "perdido");
    }

    // The end state of five won waves on Normal: structures raised, events in order, the coins of each
    // wave but the last by its type, 10 a kill and 300 for the match, all in "coins.dat".
    void comprobarVictoria(const Scr_WaveManager& wm, const std::filesystem::path& datos) const {
        EXPECT_EQ(levantadas, 3);
        EXPECT_EQ(wm.waveCount, 5);
        EXPECT_EQ(eventos,
                  (std::vector<std::string>{"oleada 1", "fin", "oleada 2", "fin", "oleada 3", "fin",
                                            "oleada 4", "fin", "oleada 5", "completada", "todas 5"}));
        ASSERT_EQ(tipos.size(), 5u);
        EXPECT_NE(tipos[2], T::Normal) << "wave 3 is always special";
        EXPECT_NE(tipos[4], T::Normal) << "so is wave 5";
        const int previstas = 300 + 10 * bajas + partida_test::MonedasDeLasOleadas(tipos, bastionSinDanio);
        EXPECT_GT(bajas, 20);
        EXPECT_EQ(Scr_PlayerCoins::CoinsActual(), previstas);
        EXPECT_EQ(engine::readFile(datos / "coins.dat"), Scr_PlayerCoins::Escribir(previstas));
        for (EstructuraSalud* e : engine::findAll<EstructuraSalud>())
            EXPECT_EQ(e->GetTeamClass(), NPC_Class::Neutro);
        EXPECT_FALSE(wm.juegoPerdido);
    }
};

class PartidaTest : public testing_support::EngineTest {
protected:
    // The test map on Normal with five waves, the scripted player, and a stand-in main menu that notes
    // when it loads.
    void cargarPartida() {
        Scr_GameDifficultyManager::dificultadActual = Dificultad::Normal;
        Scr_GameDifficultyManager::limiteOleadasActual = LimiteOleadas::Cinco;
        eng().registerScene(content::kEscenaPartidaDePrueba, content::ConstruirPartidaDePrueba);
        eng().registerScene("MenuPrincipal", [this] { menuCargadoEn = engine::Time::timeAsDouble(); });
        ASSERT_TRUE(eng().loadSceneNow(content::kEscenaPartidaDePrueba));
        engine::GameObject::find("Jugador")->addComponent<JugadorGuionado>();
        stepFrames(1);
    }

    double menuCargadoEn = -1;
};

TEST_F(PartidaTest, FiveWavesOnNormalEndWhereTheRulesSay) {
    Scr_GameDifficultyManager::dificultadActual = Dificultad::Normal;
    Scr_GameDifficultyManager::limiteOleadasActual = LimiteOleadas::Cinco;
    eng().registerScene(content::kEscenaPartidaDePrueba, content::ConstruirPartidaDePrueba);
    ASSERT_TRUE(eng().loadSceneNow(content::kEscenaPartidaDePrueba));
    engine::GameObject::find("Jugador")->addComponent<JugadorGuionado>();
    stepFrames(1);

    Scr_WaveManager& wm = *Scr_WaveManager::Instance();
    const RegistroDePartida registro(wm);
    ASSERT_TRUE(stepUntil([&] { return registro.terminada(); }, 60 * 60 * 30));
    registro.comprobarVictoria(wm, dataDir());
}

class PartidaRealTest : public weapon_test::WeaponFixture {
protected:
    PartidaRealTest() { setFrameTime(1.0 / 60.0); }

    // The test map on Normal with five waves, its bare stand-in replaced by a player the NPCs can hurt,
    // with a camera and a real weapon. False when the map does not load.
    bool cargarConJugadorArmado() {
        Scr_GameDifficultyManager::dificultadActual = Dificultad::Normal;
        Scr_GameDifficultyManager::limiteOleadasActual = LimiteOleadas::Cinco;
        eng().service<engine::NavSystem>();
        eng().registerScene(content::kEscenaPartidaDePrueba, content::ConstruirPartidaDePrueba);
        if (!eng().loadSceneNow(content::kEscenaPartidaDePrueba)) return false;
        engine::GameObject* maniqui = engine::GameObject::find("Jugador");
        maniqui->setActive(false);
        engine::destroy(*maniqui);
        jugador_ = &crearJugador({0, 0, -4}, NPC_Class::Plant, 1000000);
        engine::GameObject& camara = engine::GameObject::create("Camara Jugador");
        camara.transform().setParent(&jugador_->transform(), false);
        camara.transform().setLocalPosition({0, 1.6f, 0});
        camara.addComponent<engine::Camera>();
        camara_ = &camara.transform();
        engine::GameObject& arma = engine::GameObject::create("Arma");
        arma.setActive(false);
        arma.transform().setParent(&jugador_->transform(), false);
        auto datos = rifle();
        datos->damage = 40;
        Scr_WeaponController& w = crearArma(datos, &arma);
        w.cameraTransform = camara_;
        arma.setActive(true);
        return true;
    }

    engine::Ref<Scr_PlayerStats> jugador_;
    engine::Ref<engine::Transform> camara_;
};

TEST_F(PartidaRealTest, NPCsThatWalkAndBiteStillLoseFiveWavesToARealWeapon) {
    ASSERT_TRUE(cargarConJugadorArmado());
    ASSERT_GT(eng().service<engine::NavSystem>().mesh().polygonCount(), 0) << "the ground gives a mesh";
    TiradorGuionado& tirador = jugador_->gameObject().addComponent<TiradorGuionado>();
    tirador.camara = camara_;
    stepFrames(1);

    Scr_WaveManager& wm = *Scr_WaveManager::Instance();
    const RegistroDePartida registro(wm);
    int mordiscos = 0;
    EstructuraSalud::OnAlgunaEstructuraDaniada.add([&] { ++mordiscos; });
    // Brains join from the fourth wave: the wave of each one seen, and whether one fought.
    std::vector<int> olasConCerebros;
    bool cerebroHibrido = false, cerebroDisparo = false;
    const auto inicio = std::chrono::steady_clock::now();
    ASSERT_TRUE(stepUntil(
        [&] {
            for (const engine::Ref<Scr_NpcBrain>& r : RegistrosNpc::AllBrainNPCs) {
                const Scr_NpcBrain* b = r.get();
                if (!b) continue;
                if (olasConCerebros.empty() || olasConCerebros.back() != wm.waveCount)
                    olasConCerebros.push_back(wm.waveCount);
                cerebroHibrido = cerebroHibrido || b->esHibridaMeleeWeapon;
                cerebroDisparo = cerebroDisparo || b->isAttacking;
            }
            return registro.terminada();
        },
        60 * 60 * 30));
    const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    std::printf("whole match with real NPCs, brains and weapon: %.3f s of wall time\n", segundos);

    registro.comprobarVictoria(wm, dataDir());
    EXPECT_GT(mordiscos, 0) << "the NPCs reached and bit the structures";
    ASSERT_FALSE(olasConCerebros.empty()) << "brains came in the late waves";
    EXPECT_GE(olasConCerebros.front(), 4);
    EXPECT_TRUE(cerebroHibrido) << "the brain's weapon pairs a ranged and a melee profile";
    EXPECT_TRUE(cerebroDisparo) << "and it fought";
}

}  // namespace

namespace {

TEST_F(PartidaTest, AfterTheLastWaveThePlayerReachesTheZoneAndTheResultsLeadToTheMenu) {
    cargarPartida();
    Scr_WaveManager& wm = *Scr_WaveManager::Instance();
    Scr_EventoPostOleadas& evento = *engine::findFirst<Scr_EventoPostOleadas>();
    Scr_WaveUI& hud = *engine::findFirst<Scr_WaveUI>();
    std::vector<std::string> eventos;
    double fin = -1;
    wm.OnTodasLasOleadasCompletadas.add([&](int n) { eventos.push_back("todas " + std::to_string(n)); });
    evento.OnEventoIniciado.add([&] { eventos.push_back("evento"); });
    evento.OnZonaAlcanzada.add([&] {
        eventos.push_back("zona");
        fin = engine::Time::timeAsDouble();
    });
    evento.OnTiempoAgotado.add([&] { eventos.push_back("agotado"); });

    ASSERT_TRUE(stepUntil([&] { return !eventos.empty() && eventos.back() == "evento"; }, 60 * 60 * 30));
    EXPECT_EQ(hud.textoOleada->text, "Oleada 5");
    EXPECT_EQ(RegistrosNpc::zonaAtraccion.get(), &evento.zonaObjetivo->transform());
    const int monedas = Scr_PlayerCoins::CoinsActual();
    stepSeconds(10);
    engine::GameObject::find("Jugador")->transform().setPosition(content::kCentroZonaObjetivo);
    ASSERT_TRUE(stepUntil([&] { return fin >= 0; }, 60 * 30));
    EXPECT_EQ(eventos, (std::vector<std::string>{"todas 5", "evento", "zona"}));
    // The drip's kills pay 10 each until the end, then the victory its 1000.
    EXPECT_EQ((Scr_PlayerCoins::CoinsActual() - monedas) % 10, 0);
    EXPECT_GE(Scr_PlayerCoins::CoinsActual(), monedas + 1000);
    stepFrames(1);
    EXPECT_TRUE(engine::findAll<Scr_BasicNPC>().empty());
    EXPECT_EQ(RegistrosNpc::zonaAtraccion.get(), nullptr);

    Scr_PantallaResultados& resultados = *engine::findFirst<Scr_PantallaResultados>();
    ASSERT_TRUE(stepUntil([&] { return resultados.victoriaGO->activeSelf(); }, 60 * 20));
    EXPECT_FALSE(resultados.derrotaGO->activeSelf());
    EXPECT_EQ(resultados.textoOleadas->text, "Oleadas superadas: 5");
    ASSERT_TRUE(stepUntil([&] { return menuCargadoEn >= 0; }, 60 * 20));
    // 5 s to the results, then their container (0.4), floor (0.5), pause (0.15), mural (0.5), five stickers
    // (0.3 each), waves text (0.5), pause (0.2) and the 3 s before the change.
    EXPECT_NEAR(menuCargadoEn - fin, 5 + 6.75, 0.1);
    // The map's player keeps no stats, so no kill is credited to it.
    EXPECT_EQ(engine::Preferences::shared().getInt("LastMatchKills", -1), 0);
}

TEST_F(PartidaTest, AStructureLostInTheFirstWaveEndsInTheDefeatScreenAndTheMenu) {
    cargarPartida();
    Scr_WaveManager& wm = *Scr_WaveManager::Instance();
    ASSERT_TRUE(stepUntil([&] { return wm.waveCount == 1; }, 60 * 60));
    EstructuraSalud& huerto = *engine::findFirst<EstructuraSalud>();
    huerto.RecibirDanio(huerto.saludMaxima);
    EXPECT_TRUE(wm.juegoPerdido);
    Scr_PantallaDerrota& derrota = *Scr_PantallaDerrota::Instance();
    stepSeconds(2.9);
    EXPECT_FALSE(GameState::pantallaDerrota);
    EXPECT_FALSE(engine::findFirst<Scr_WaveUI>()->textoZombies->gameObject().activeSelf());
    stepSeconds(0.2);
    EXPECT_TRUE(GameState::pantallaDerrota);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(derrota.panelDerrota->activeSelf());
    // Frozen: the wave loop and the NPCs hold still while the panel shows.
    const double t = engine::Time::timeAsDouble();
    stepSeconds(5);
    EXPECT_EQ(engine::Time::timeAsDouble(), t);
    derrota.VolverAlMenu();
    ASSERT_TRUE(stepUntil([&] { return menuCargadoEn >= 0; }, 120));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(GameState::pantallaDerrota);
    EXPECT_EQ(Scr_WaveManager::Instance(), nullptr);
}

}  // namespace

// ---- plants planted from pots ----
namespace {

// On the plants' bullet template: counts the shots the planted defenders fire.
class ContadorDeBalas : public engine::Component {
public:
    HUERTO_COMPONENT(ContadorDeBalas)
    int* cuenta = nullptr;
    void start() override { ++*cuenta; }
};

class PartidaConMacetasTest : public PartidaRealTest {
protected:
    // Walks into the pot's range, opens its panel with E and clicks the button at `boton`.
    void plantarEn(Scr_PotInteraction& pot, engine::Transform& jugador, int boton) {
        jugador.setPosition(pot.transform().position() + glm::vec3(0, 0, -1));
        ASSERT_TRUE(stepUntil([&] { return pot.playerInRange; }, 10));
        engine::ScriptedInput& teclado = eng().service<engine::InputSystem>().device();
        teclado.pressKey(engine::KeyCode::E);
        stepFrames(1);
        teclado.releaseKey(engine::KeyCode::E);
        ASSERT_TRUE(pot.panelOpen);
        pot.selectionBackground->child(boton).gameObject().getComponent<engine::Button>()->click();
        stepFrames(2);
    }
};

TEST_F(PartidaConMacetasTest, PlantsPlantedFromPotsFightAlongAndTheMatchStillCompletes) {
    ASSERT_TRUE(cargarConJugadorArmado());
    stepFrames(1);
    Scr_PlayerStats& jugador = *jugador_;
    // The shop sold one shooter and one burst shooter.
    auto tiradora = engine::DefinitionAssets::load<Scrb_PlantData>(content::kPlantasDeMaceta[0]);
    auto rafaguera = engine::DefinitionAssets::load<Scrb_PlantData>(content::kPlantasDeMaceta[1]);
    Scr_PlantInventory::AddPlant(tiradora->plantId, 1);
    Scr_PlantInventory::AddPlant(rafaguera->plantId, 1);
    int balasDePlanta = 0;
    eng().loadResource(content::kRutaBalaDePlanta)->addComponent<ContadorDeBalas>().cuenta = &balasDePlanta;

    std::vector<Scr_PotInteraction*> macetas = engine::findAll<Scr_PotInteraction>();
    ASSERT_EQ(macetas.size(), content::kMacetasDePartida.size());
    for (int i = 0; i < 2; ++i) plantarEn(*macetas[static_cast<std::size_t>(i)], jugador.transform(), i);
    for (int i = 0; i < 2; ++i) {
        const Scr_PotInteraction& m = *macetas[static_cast<std::size_t>(i)];
        ASSERT_TRUE(m.currentPlant) << i;
        EXPECT_EQ(m.currentPlant->getComponent<Scr_Plant>()->data, i == 0 ? tiradora : rafaguera);
    }
    EXPECT_EQ(Scr_PlantInventory::GetQuantity(tiradora->plantId), 0);
    EXPECT_EQ(Scr_PlantInventory::GetQuantity(rafaguera->plantId), 0);
    EXPECT_EQ(RegistrosNpc::AllPots.size(), 2u);
    stepFrames(1);
    EXPECT_FALSE(Scr_PotInteraction::panelIsOpen) << "the weapon may fire again";

    TiradorGuionado& tirador = jugador.gameObject().addComponent<TiradorGuionado>();
    tirador.camara = camara_;
    Scr_WaveManager& wm = *Scr_WaveManager::Instance();
    const RegistroDePartida registro(wm);
    ASSERT_TRUE(stepUntil([&] { return registro.terminada(); }, 60 * 60 * 30));
    registro.comprobarVictoria(wm, dataDir());
    EXPECT_GT(balasDePlanta, 0) << "the planted shooters shot at the waves";
}

}  // namespace
