// Plays through the shipped scenes in a real window as a player would reach them, and writes a PNG of
// each screen into the folder given: title, main menu, options, a pack's reveal, character selection, the
// map mid-wave, the KO, the defeat and the results. The menus are driven by pointer presses on their named
// controls; the match's screens by the game's own operations. Exit 0 when every picture was written, 77
// when no GL window can be opened, 1 (with the reason on stderr) when a step did not happen.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "ai/RegistrosNpc.h"
#include "ai/Scr_BasicNPC.h"
#include "combat/GameInput.h"
#include "combat/Scr_PlayerStats.h"
#include "content/scenes/menu_principal.h"
#include "content/scenes/pantallas_de_partida.h"
#include "content/scenes/scene_registry.h"
#include "content/templates/game_templates.h"
#include "data/IAtacable.h"
#include "data/Scr_GameDifficultyManager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/io/data_folder.h"
#include "engine/io/screenshot.h"
#include "engine/render/gl/gl_window.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "frontend/Scr_LoadingScreen.h"
#include "frontend/TitleScreenScroll.h"
#include "match/EstructuraSalud.h"
#include "match/Scr_CharacterSpawner.h"
#include "match/Scr_PantallaDerrota.h"
#include "match/Scr_PantallaResultados.h"
#include "match/Scr_PlayerCoins.h"
#include "match/Scr_WaveManager.h"
#include "match/jugador_guionado.h"
#include "support/pulsar_control.h"

namespace {

namespace fs = std::filesystem;

constexpr double kFrame = 1.0 / 60.0;

struct PasoFallido : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void exigir(bool condicion, const std::string& que) {
    if (!condicion) throw PasoFallido(que);
}

class Recorrido {
public:
    Recorrido(engine::Engine& eng, engine::GlWindow& ventana, fs::path carpeta)
        : eng_(eng), ventana_(ventana), carpeta_(std::move(carpeta)) {}

    void jugar() {
        eng_.loadSceneNow(content::firstScene());
        segundos(1);
        capturar("titulo");
        pasarTitulo();
        capturar("menu_principal");

        pulsar("Opciones");
        segundos(0.5);
        capturar("opciones");

        // Enough for a pack, as a few matches would have paid; what it grants keeps the KO's button live.
        menuPrincipal();
        Scr_PlayerCoins::AddCoins(5000);
        pulsar("Tienda");
        pulsar("BotonSobre 1");
        segundos(1.2);
        capturar("tienda_revelado");

        // The shortest match, so that it can be won.
        menuPrincipal();
        pulsar("Campana");
        pulsar("JugarOps");
        const std::string cinco = Scr_GameDifficultyManager::NombreParaUI(LimiteOleadas::Cinco);
        for (int i = 0; i < 5 && texto("LimiteOleadas") != cinco; ++i) pulsar("OleadasAnterior");
        pulsar("Empezar");
        exigir(escena() == "Scn_Characters", "the character scene after EMPEZAR");
        exigir(Scr_GameDifficultyManager::LimiteOleadasActual() == LimiteOleadas::Cinco, "a five-wave limit");
        pulsar("Grupo_Lanzaguisantes");
        pulsar("Variante_Lanzaguisantes");
        segundos(1);
        capturar("seleccion_personajes");

        pulsar("EmpezarPartida");
        exigir(hasta([&] { return escena() == "Scn_OpsMap"; }, 600), "the map after the character scene");
        oleadaEnMarcha();
        capturar("partida_oleada");

        ko();
        capturar("ko");
        pulsar("BotonAutorevivir");
        exigir(!jugador().isDown(), "the auto-revive gets the player up");

        victoria();
        capturar("resultados");

        // A second match on the same map, lost by its structure.
        eng_.loadSceneNow("Scn_OpsMap");
        oleadaEnMarcha();
        engine::Input::device().pressKey(engine::KeyCode::Escape);
        segundos(0.5);
        capturar("pausa");
        pulsar("BotonReanudar");
        exigir(engine::Time::timeScale() == 1, "the pause menu's first button resumes the match");
        derrota();
        capturar("derrota");
        pulsar("BotonDerrotaMenu");
        exigir(hasta([&] { return escena() == content::kEscenaMenuPrincipal; }, 120),
               "the defeat's menu button fades to the menu");
    }

private:
    void segundos(double s) {
        for (int i = static_cast<int>(s / kFrame + 0.5); i > 0; --i) eng_.step(kFrame);
    }
    bool hasta(const std::function<bool()>& hecho, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (hecho()) return true;
            eng_.step(kFrame);
        }
        return hecho();
    }
    std::string escena() const { return eng_.activeSceneName(); }

    void pulsar(const std::string& nombre) {
        const engine::GameObject* o = engine::GameObject::find(nombre);
        exigir(o && o->activeInHierarchy(), "'" + nombre + "' on show in " + escena());
        testing_support::PulsarControl(*o, [&] { eng_.step(kFrame); });
    }

    std::string texto(const std::string& nombre) const {
        const engine::GameObject* o = engine::GameObject::find(nombre);
        const engine::Text* t = o ? o->getComponent<engine::Text>() : nullptr;
        return t ? t->text : std::string();
    }

    // A few frames drawn, as a player would have seen them, then the last one written out.
    void capturar(const std::string& nombre) {
        for (int i = 0; i < 3; ++i) {
            eng_.step(kFrame);
            ventana_.renderFrame();
        }
        const fs::path archivo = carpeta_ / (nombre + ".png");
        exigir(engine::ScreenCapture::captureScreenshot(archivo), "writing " + archivo.string());
        std::printf("%s\n", archivo.c_str());
    }

    // The menu scene opens on its title: a press, then its slide to the end.
    void pasarTitulo() {
        pulsar("BotonTitulo");
        segundos(TitleScreenScroll::DURATION + 0.2);
    }

    void menuPrincipal() {
        eng_.loadSceneNow(content::kEscenaMenuPrincipal);
        segundos(0.5);
        if (engine::GameObject::find("BotonTitulo")) pasarTitulo();
    }

    Scr_PlayerStats& jugador() {
        const Scr_CharacterSpawner* spawner = engine::findFirst<Scr_CharacterSpawner>();
        exigir(spawner && spawner->currentCharacter, "a character on the map");
        Scr_PlayerStats* stats = spawner->currentCharacter->getComponent<Scr_PlayerStats>();
        exigir(stats, "the character's stats");
        return *stats;
    }

    // Past the loading screen, the structures raised and a few seconds into the first wave with its zombies.
    void oleadaEnMarcha() {
        segundos(0.1);
        exigir(hasta([] { return !Scr_LoadingScreen::pantallaDeCargaActiva; }, 60 * 30),
               "the loading screen ends");
        const Scr_WaveManager* oleadas = engine::findFirst<Scr_WaveManager>();
        exigir(oleadas, "a wave manager on the map");
        const glm::vec3 salida = jugador().transform().position();
        exigir(hasta(
                   [&] {
                       partida_test::LevantarEstructuras(jugador().transform());
                       return oleadas->waveCount == 1;
                   },
                   60 * 90),
               "the first wave starts");
        // Back where the match put the player, looking over the garden as the zombies come in.
        jugador().transform().setPosition(salida);
        exigir(hasta([] { return RegistrosNpc::AllNPCs.size() >= 3; }, 60 * 20), "zombies on the map");
        // Until the first of them is well into the garden, or long enough that they would be.
        hasta(
            [&] {
                for (const engine::Ref<Scr_BasicNPC>& r : RegistrosNpc::AllNPCs)
                    if (const Scr_BasicNPC* n = r.get();
                        n && glm::distance(n->transform().position(), salida) < 16.0f)
                        return true;
                return false;
            },
            60 * 20);
        segundos(1);
    }

    void ko() {
        FuenteDeDaño fuente;
        fuente.origen = OrigenDeDaño::Mordida;
        IAtacable& blanco = jugador();
        blanco.RecibirAtaque(100000, fuente);
        exigir(jugador().isDown(), "the player goes down");
        segundos(1.5);
    }

    // The scripted player raises the structures and shoots what comes until the five waves and the
    // target-zone countdown are over; the results are shot once their banner has dropped.
    void victoria() {
        engine::GameObject& j = jugador().gameObject();
        j.addComponent<partida_test::JugadorGuionado>();
        const Scr_PantallaResultados* resultados = engine::findFirst<Scr_PantallaResultados>();
        exigir(resultados, "a results screen on the map");
        exigir(hasta(
                   [&] {
                       if (jugador().isDown()) jugador().Revivir();
                       // The post-wave countdown draws the zombies to the zone: the player waits there.
                       if (RegistrosNpc::zonaAtraccion)
                           j.transform().setPosition(content::kCentroZonaObjetivo);
                       return (resultados->victoriaGO && resultados->victoriaGO->activeSelf()) ||
                              (resultados->derrotaGO && resultados->derrotaGO->activeSelf());
                   },
                   60 * 60 * 15),
               "the results' banner after five waves");
        exigir(resultados->victoriaGO->activeSelf(), "a victory, the player in the zone at the end");
        segundos(1.2);
    }

    void derrota() {
        FuenteDeDaño fuente;
        fuente.origen = OrigenDeDaño::Explosion;
        EstructuraSalud* estructura = engine::findFirst<EstructuraSalud>();
        exigir(estructura, "a defended structure on the map");
        while (!estructura->EstaDestruida())
            static_cast<IAtacable&>(*estructura).RecibirAtaque(100000, fuente);
        const Scr_PantallaDerrota* pantalla = Scr_PantallaDerrota::Instance();
        exigir(pantalla && pantalla->DerrotaIniciada(), "the defeat begins");
        segundos(4);
    }

    engine::Engine& eng_;
    engine::GlWindow& ventana_;
    fs::path carpeta_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PICTURE_FOLDER DATA_FOLDER\n", argv[0]);
        return 2;
    }
    const fs::path carpeta = argv[1];
    std::filesystem::create_directories(carpeta);
    engine::setDataFolder(argv[2]);
    engine::Engine eng;
    eng.random().setSeed(7);
    // As the game sets it for every run: the desktop controls, not the touch ones.
    GameInput::SetMobileOverride(false);
    content::registerScenes(eng);
    content::registerGameTemplates(eng);
    std::string porque;
    std::unique_ptr<engine::GlWindow> ventana = engine::GlWindow::open("huerto", 1280, 720, &porque);
    if (!ventana) {
        std::fprintf(stderr, "No window: %s\n", porque.c_str());
        return 77;
    }
    int resultado = 0;
    try {
        Recorrido(eng, *ventana, carpeta).jugar();
    } catch (const PasoFallido& e) {
        std::fprintf(stderr, "missing: %s (scene %s)\n", e.what(), eng.activeSceneName().c_str());
        resultado = 1;
    }
    eng.shutdown();
    ventana.reset();
    return resultado;
}
