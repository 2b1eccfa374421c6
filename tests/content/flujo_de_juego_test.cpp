// The game from launch as a player goes through it, by pointer presses on the shipped scenes: main menu,
// Ops pickers, character choice, the map's loading screen, the chosen character and the first wave with its
// zombies on the move; the lobby's way to a match; and every scene the game registers runs cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ai/RegistrosNpc.h"
#include "ai/Scr_BasicNPC.h"
#include "combat/Scr_PlayerMovement.h"
#include "combat/Scr_PlayerStats.h"
#include "combat/Scr_PlayerUI.h"
#include "content/scenes/scene_registry.h"
#include "content/templates/game_templates.h"
#include "data/Scr_CharacterInventory.h"
#include "data/Scr_GameDifficultyManager.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "frontend/CloudSpawner.h"
#include "frontend/MenuEscape.h"
#include "frontend/Scr_CharacterSelectPanel.h"
#include "frontend/Scr_LoadingScreen.h"
#include "frontend/Scr_LobbyManager.h"
#include "frontend/Scr_MapSelectorManager.h"
#include "frontend/TitleScreenScroll.h"
#include "frontend/ViewerControler.h"
#include "match/Scr_CharacterSelectionManager.h"
#include "match/Scr_CharacterSpawner.h"
#include "match/Scr_PantallaDerrota.h"
#include "match/Scr_PantallaResultados.h"
#include "match/Scr_PlayerCoins.h"
#include "match/Scr_WaveManager.h"
#include "match/jugador_guionado.h"
#include "support/engine_fixture.h"
#include "support/pulsar_control.h"

namespace {

class FlujoDeJuegoTest : public testing_support::EngineTest {
protected:
    // Registered as the game registers them at launch.
    void SetUp() override {
        content::registerScenes(eng());
        content::registerGameTemplates(eng());
    }

    // A press and release of the mouse over the middle of a shown control, a frame for each step.
    void pulsar(const std::string& nombre) {
        engine::GameObject* o = engine::GameObject::find(nombre);
        ASSERT_TRUE(o && o->activeInHierarchy()) << nombre;
        testing_support::PulsarControl(*o, [this] { stepFrames(1); });
    }

    std::string escena() { return eng().activeSceneName(); }

    // The menu scene opens on its title screen: a press, then its slide to the end.
    void pasarTitulo() {
        const engine::GameObject* jugar = eng().findByName("Campana", true);
        ASSERT_TRUE(jugar);
        EXPECT_FALSE(jugar->activeInHierarchy()) << "the menu waits behind the title";
        pulsar("BotonTitulo");
        stepSeconds(TitleScreenScroll::DURATION);
        EXPECT_TRUE(jugar->activeInHierarchy());
        EXPECT_FALSE(engine::GameObject::find("BotonTitulo")) << "the title is switched off";
    }
};

TEST_F(FlujoDeJuegoTest, FromTheMainMenuToTheFirstWaveWithTheCharacterChosen) {
    // Bought in an earlier run, so the plant side's second group can be played.
    ASSERT_TRUE(Scr_CharacterInventory::Unlock(2));
    ASSERT_TRUE(eng().loadSceneNow(content::firstScene()));
    stepFrames(1);
    EXPECT_EQ(escena(), "Scn_MainMenu");
    pasarTitulo();

    pulsar("Campana");
    pulsar("JugarOps");
    pulsar("DificultadSiguiente");
    EXPECT_EQ(Scr_MapSelectorManager::MapaSeleccionado(), "Scn_OpsMap") << "the carousel shows its map";
    pulsar("OleadasSiguiente");
    pulsar("Empezar");
    EXPECT_EQ(escena(), "Scn_Characters");
    EXPECT_EQ(Scr_GameDifficultyManager::DificultadActual(), Dificultad::Dificil);
    EXPECT_EQ(Scr_GameDifficultyManager::LimiteOleadasActual(), LimiteOleadas::Quince);

    pulsar("BandoZombis");
    pulsar("BandoPlantas");
    pulsar("Grupo_Girasol");
    pulsar("Variante_Girasol");
    pulsar("EmpezarPartida");
    ASSERT_TRUE(stepUntil([&] { return escena() == "Scn_OpsMap"; }, 120)) << "the map loads after the sound";
    ASSERT_TRUE(Scr_CharacterSelectionManager::Instance());
    EXPECT_EQ(Scr_CharacterSelectionManager::Instance()->SelectedCharacter()->characterName, "Girasol");

    stepFrames(1);
    const Scr_CharacterSpawner* spawner = engine::findFirst<Scr_CharacterSpawner>();
    ASSERT_TRUE(spawner && spawner->currentCharacter);
    engine::GameObject& jugador = *spawner->currentCharacter;
    EXPECT_EQ(jugador.name.rfind("Girasol", 0), 0u) << jugador.name;
    EXPECT_EQ(Scr_PlayerUI::Instance()->CurrentPlayerStats(), jugador.getComponent<Scr_PlayerStats>());
    engine::GameObject* carga = engine::GameObject::find("PantallaDeCarga");
    ASSERT_TRUE(carga);
    EXPECT_TRUE(Scr_LoadingScreen::pantallaDeCargaActiva);
    const engine::GameObject* consejo = engine::GameObject::find("Consejo");
    ASSERT_TRUE(consejo);
    EXPECT_FALSE(consejo->getComponent<engine::Text>()->text.empty()) << "a tip shows from the start";
    EXPECT_FALSE(jugador.getComponent<Scr_PlayerMovement>()->canMove()) << "held while the screen is up";

    stepSeconds(15.1);
    EXPECT_FALSE(Scr_LoadingScreen::pantallaDeCargaActiva);
    EXPECT_FALSE(carga->activeSelf()) << "the overlay is gone";
    EXPECT_TRUE(jugador.getComponent<Scr_PlayerMovement>()->canMove());

    const Scr_WaveManager* oleadas = engine::findFirst<Scr_WaveManager>();
    ASSERT_TRUE(oleadas);
    EXPECT_EQ(oleadas->waveCount, 0);
    ASSERT_TRUE(stepUntil(
        [&] {
            partida_test::LevantarEstructuras(jugador.transform());
            return oleadas->waveCount == 1;
        },
        60 * 60));

    // The zombies walk off their spawn points on the mesh the map's load built.
    ASSERT_TRUE(stepUntil([] { return !RegistrosNpc::AllNPCs.empty(); }, 60 * 10));
    stepSeconds(2);
    std::vector<std::pair<engine::Ref<Scr_BasicNPC>, glm::vec3>> salidas;
    for (const engine::Ref<Scr_BasicNPC>& r : RegistrosNpc::AllNPCs)
        if (const Scr_BasicNPC* n = r.get()) salidas.emplace_back(r, n->transform().position());
    stepSeconds(5);
    float recorrido = 0;
    for (const auto& [r, salida] : salidas)
        if (const Scr_BasicNPC* n = r.get())
            recorrido = std::max(recorrido, glm::distance(n->transform().position(), salida));
    EXPECT_GT(recorrido, 3.0f);
    for (const auto& e : log().entries())
        if (e.level != engine::LogLevel::Info) ADD_FAILURE() << e.text;
}

TEST_F(FlujoDeJuegoTest, TheLobbyShowsTheShopInItsTabAndStartsTheMapWithoutTheCharacterScene) {
    ASSERT_TRUE(eng().loadSceneNow(content::firstScene()));
    stepFrames(1);
    pasarTitulo();
    pulsar("Multijugador");
    pulsar("Crear");
    pulsar("AbrirSala");
    stepFrames(1);
    EXPECT_EQ(engine::GameObject::find("DificultadLobby")->getComponent<engine::Text>()->text, "NORMAL");
    EXPECT_EQ(engine::GameObject::find("NombreLobby")->getComponent<engine::Text>()->text, "Player");

    pulsar("PestanaTiendaLobby");
    engine::GameObject* sobre = engine::GameObject::find("BotonSobre 1");
    ASSERT_TRUE(sobre && sobre->activeInHierarchy()) << "the shop's packs are on show";
    pulsar("PestanaOpsLobby");
    EXPECT_FALSE(sobre->activeInHierarchy());
    pulsar("EmpezarLobby");
    EXPECT_EQ(escena(), "Scn_OpsMap");
    stepFrames(1);
    const Scr_CharacterSpawner* spawner = engine::findFirst<Scr_CharacterSpawner>();
    ASSERT_TRUE(spawner && spawner->currentCharacter) << "nothing chosen yet: the fallback plays";
    EXPECT_EQ(spawner->currentCharacter->name.rfind("Lanzaguisantes", 0), 0u);
}

TEST_F(FlujoDeJuegoTest, TheMenusSecondRowOpensTheNewsBoardAndTheGalleryOverTheMenu) {
    ASSERT_TRUE(eng().loadSceneNow(content::firstScene()));
    stepFrames(1);
    EXPECT_GT(engine::findFirst<CloudSpawner>()->_activeClouds, 0) << "clouds drift over the title";
    pasarTitulo();
    pulsar("Mas");

    pulsar("Mas3");
    const engine::Text* titular = engine::GameObject::find("TituloNoticia")->getComponent<engine::Text>();
    const std::string primera = titular->text;
    EXPECT_FALSE(primera.empty());
    pulsar("SiguienteNoticia");
    stepSeconds(1);
    EXPECT_NE(titular->text, primera) << "the board skips to another item";
    pulsar("CerrarNoticias");
    EXPECT_FALSE(engine::GameObject::find("PanelNoticias"));

    pulsar("Mas2");
    const engine::Text* progreso = engine::GameObject::find("ProgresoArte")->getComponent<engine::Text>();
    EXPECT_EQ(progreso->text, "1 / 5");
    pulsar("ArteAnterior");
    stepSeconds(1);
    EXPECT_EQ(progreso->text, "5 / 5");
    EXPECT_EQ(engine::GameObject::find("TituloArte")->getComponent<engine::Text>()->text, "Macetas");
    pulsar("CerrarGaleria");
    EXPECT_FALSE(engine::GameObject::find("PanelGaleria"));
    pulsar("Volver");
    EXPECT_TRUE(engine::GameObject::find("Campana"));
    for (const auto& e : log().entries())
        if (e.level != engine::LogLevel::Info) ADD_FAILURE() << e.text;
}

// What a player sees of a shown element: its rectangle on the screen, scale included.
struct Caja {
    std::string nombre;
    glm::vec2 min, max;
};

Caja cajaDe(const engine::GameObject& o) {
    const auto esquinas = o.getComponent<engine::RectTransform>()->worldCorners();
    return {o.name, glm::vec2(esquinas[0]), glm::vec2(esquinas[2])};
}

bool seSolapan(const Caja& a, const Caja& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// The shown buttons and the texts named of `panel` lie on the window and clear of each other and, unless
// the panel shades what is under it, of every other shown button.
void enPantallaSinSolaparse(const engine::Engine& e, const std::string& panel, bool tapaLoDemas,
                            const std::vector<std::string>& textos = {}) {
    const engine::GameObject* raiz = engine::GameObject::find(panel);
    ASSERT_TRUE(raiz && raiz->activeInHierarchy()) << panel;
    std::vector<Caja> suyas, otras;
    for (const engine::Button* b : e.findAll<engine::Button>()) {
        const engine::GameObject& o = b->gameObject();
        if (!o.activeInHierarchy()) continue;
        (o.transform().isChildOf(raiz->transform()) ? suyas : otras).push_back(cajaDe(o));
    }
    for (const std::string& t : textos) suyas.push_back(cajaDe(*engine::GameObject::find(t)));
    if (tapaLoDemas) otras.clear();
    const glm::vec2 ventana(engine::Screen::width(), engine::Screen::height());
    for (std::size_t i = 0; i < suyas.size(); ++i) {
        const Caja& a = suyas[i];
        EXPECT_TRUE(a.min.x >= 0 && a.min.y >= 0 && a.max.x <= ventana.x && a.max.y <= ventana.y)
            << a.nombre << " runs off the window";
        for (std::size_t j = i + 1; j < suyas.size(); ++j)
            EXPECT_FALSE(seSolapan(a, suyas[j])) << a.nombre << " overlaps " << suyas[j].nombre;
        for (const Caja& b : otras) EXPECT_FALSE(seSolapan(a, b)) << a.nombre << " overlaps " << b.nombre;
    }
}

TEST_F(FlujoDeJuegoTest, TheMenusPanelsKeepTheirControlsOnScreenAndApart) {
    ASSERT_TRUE(eng().loadSceneNow(content::firstScene()));
    stepFrames(1);
    // The window the game opens in; the menu's stored resolution is for full screen.
    engine::Screen::setSize(1280, 720);
    stepFrames(1);
    pasarTitulo();
    pulsar("Opciones");
    for (const char* pestana : {"PestanaControles", "PestanaVideo", "PestanaAudio"}) {
        SCOPED_TRACE(pestana);
        pulsar(pestana);
        enPantallaSinSolaparse(eng(), "PanelOpciones", false);
    }
    // The bars fill up to the values shown: the first start's volume of 1 and brightness of 0.5.
    EXPECT_EQ(engine::GameObject::find("VolumenGeneral_Relleno")
                  ->getComponent<engine::RectTransform>()
                  ->anchorMax(),
              glm::vec2(1, 1));
    pulsar("PestanaVideo");
    EXPECT_EQ(engine::GameObject::find("Brillo_Relleno")->getComponent<engine::RectTransform>()->anchorMax(),
              glm::vec2(0.5f, 1));
    pulsar("Cancelar");

    Scr_PlayerCoins::AddCoins(5000);
    pulsar("Tienda");
    enPantallaSinSolaparse(eng(), "PanelTienda", false, {"NombreSobre", "DescripcionSobre", "PrecioSobre"});
    pulsar("BotonSobre 2");
    stepSeconds(5);
    {
        SCOPED_TRACE("a bought pack beside its information");
        enPantallaSinSolaparse(eng(), "PanelTienda", false,
                               {"NombreSobre", "DescripcionSobre", "PrecioSobre", "CerrarSobre"});
    }
    pulsar("BotonSobre 2");
    pulsar("CerrarTienda");

    pulsar("Multijugador");
    pulsar("Crear");
    pulsar("AbrirSala");
    enPantallaSinSolaparse(eng(), "PanelLobby", true);
    pulsar("SalirLobby");
    enPantallaSinSolaparse(eng(), "PanelSalirLobby", true);
}

TEST_F(FlujoDeJuegoTest, TheQuickCharacterPanelsDefaultSceneIsAMatchOnTheGardenMap) {
    ASSERT_TRUE(eng().loadSceneNow("Gameplay"));
    stepFrames(1);
    EXPECT_TRUE(engine::findFirst<Scr_WaveManager>()) << "a match, with its waves";
    EXPECT_FALSE(engine::findFirst<ViewerControler>()) << "not the character scene again";
}

// The scenes a scene can go on to, by the names its components hold.
std::vector<std::string> escenasNombradas(const engine::Engine& e) {
    std::vector<std::string> out;
    for (const auto* c : e.findAll<ViewerControler>(true)) out.push_back(c->gameplaySceneName);
    for (const auto* c : e.findAll<Scr_CharacterSelectPanel>(true)) out.push_back(c->gameplaySceneName);
    for (const auto* c : e.findAll<Scr_MapSelectorManager>(true))
        for (const auto& mapa : c->maps) out.push_back(mapa.sceneName);
    for (const auto* c : e.findAll<Scr_LobbyManager>(true)) out.push_back(c->mainMenuSceneName);
    for (const auto* c : e.findAll<Scr_PantallaResultados>(true)) out.push_back(c->nombreEscenaSiguiente);
    for (const auto* c : e.findAll<Scr_PantallaDerrota>(true)) out.push_back(c->nombreMenuPrincipal);
    for (const auto* c : e.findAll<MenuEscape>(true)) out.push_back(c->nombreMenuPrincipal);
    return out;
}

// Long enough for what a scene starts to reach what it loads by name or path: routines, the menus'
// settings, past the map's loading screen to its music and first wave timer.
TEST_F(FlujoDeJuegoTest, EveryRegisteredSceneRunsWithoutAWarning) {
    // The room's game scene is reached from a room; opened on its own it says why nobody appears.
    const std::map<std::string, std::string> avisoEsperado = {
        {"Scn_SalaPorCodigoJuego", "Scr_GameManagerMP: not in a room; no character spawned"}};
    for (const std::string& nombre : eng().sceneNames()) {
        SCOPED_TRACE(nombre);
        log().clear();
        ASSERT_TRUE(eng().loadSceneNow(nombre));
        stepSeconds(20);
        EXPECT_EQ(escena(), nombre) << "a scene opened on its own stays open";
        for (const std::string& destino : escenasNombradas(eng()))
            EXPECT_TRUE(eng().hasScene(destino)) << "a way on to '" << destino << "'";
        const auto esperado = avisoEsperado.find(nombre);
        for (const auto& e : log().entries())
            if (e.level != engine::LogLevel::Info &&
                (esperado == avisoEsperado.end() || e.text != esperado->second))
                ADD_FAILURE() << e.text;
    }
}

}  // namespace
