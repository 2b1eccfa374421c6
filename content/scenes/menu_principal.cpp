#include "content/scenes/menu_principal.h"

#include <string>

#include "content/scenes/construccion_ui.h"
#include "content/scenes/noticias_y_galeria.h"
#include "content/scenes/ops_map.h"
#include "content/scenes/panel_tienda.h"
#include "content/scenes/pantalla_titulo.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_library.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_assets.h"
#include "frontend/Scr_LobbyManager.h"
#include "frontend/Scr_MainMenuManagerNew.h"
#include "frontend/Scr_MapSelectorManager.h"
#include "match/Scr_CharacterSelectionManager.h"
#include "match/Scr_PlayerCoins.h"

namespace content {

namespace {

using Menu = Scr_MainMenuManagerNew;
using engine::GameObject;

// A panel over the whole screen, hidden until the menu shows it.
GameObject& Panel(const std::string& nombre, GameObject& lienzo) {
    GameObject& o = Capa(nombre, lienzo);
    o.setActive(false);
    return o;
}

// A button of the menu's own layout: bottom-left anchored, one size for all.
engine::Button& Boton(const std::string& nombre, GameObject& padre, glm::vec2 posicion,
                      const std::string& texto, engine::Ref<Menu> menu, void (Menu::*accion)()) {
    return content::Boton(nombre, padre, {0, 0}, posicion, {220, 48}, texto, Llamar(menu, accion));
}

engine::Slider& Deslizador(const std::string& nombre, GameObject& padre, glm::vec2 posicion) {
    GameObject& o = Elemento(nombre, &padre);
    Colocar(o, {0, 0}, posicion, {300, 24});
    o.addComponent<engine::Image>().color = {1, 1, 1, 0.5f};
    return o.addComponent<engine::Slider>();
}

engine::Text& Etiqueta(const std::string& nombre, GameObject& padre, glm::vec2 posicion) {
    engine::Text& t = Texto(nombre, &padre);
    t.fontSize = 20;
    Colocar(t.gameObject(), {0, 0}, posicion, {220, 32});
    return t;
}

// A button of a component other than the menu, same layout.
template <class T>
engine::Button& BotonDe(const std::string& nombre, GameObject& padre, glm::vec2 posicion,
                        const std::string& texto, engine::Ref<T> destino, void (T::*accion)()) {
    return content::Boton(nombre, padre, {0, 0}, posicion, {220, 48}, texto, Llamar(destino, accion));
}

// The difficulty and wave-limit pickers and the start, laid out alike in the menu's Ops panel and the
// lobby's Ops tab; `sufijo` tells their names apart.
template <class T>
void SelectoresDeOps(GameObject& ops, const std::string& sufijo, engine::Ref<T> destino,
                     engine::Ref<engine::Text>& dificultad, engine::Ref<engine::Text>& oleadas) {
    BotonDe("DificultadAnterior" + sufijo, ops, {300, 300}, "<", destino, &T::PreviousDifficulty);
    dificultad = &Etiqueta("Dificultad" + sufijo, ops, {540, 308});
    BotonDe("DificultadSiguiente" + sufijo, ops, {780, 300}, ">", destino, &T::NextDifficulty);
    BotonDe("OleadasAnterior" + sufijo, ops, {300, 240}, "<", destino, &T::PreviousWaveLimit);
    oleadas = &Etiqueta("LimiteOleadas" + sufijo, ops, {540, 248});
    BotonDe("OleadasSiguiente" + sufijo, ops, {780, 240}, ">", destino, &T::NextWaveLimit);
    BotonDe("Empezar" + sufijo, ops, {540, 160}, "EMPEZAR", destino, &T::StartGameOps);
}

// The map carousel of the Ops panel: it binds its arrows itself when it wakes.
void CarruselDeMapas(GameObject& ops) {
    GameObject& o = Capa("CarruselMapas", ops);
    o.setActive(false);
    Scr_MapSelectorManager& c = o.addComponent<Scr_MapSelectorManager>();
    c.maps = {{kEscenaOpsMap, "Huerto", engine::UiAssets::addSprite("Mapa_Huerto", 256, 144)}};
    GameObject& vista = Elemento("VistaMapa", &o);
    Colocar(vista, {0, 0}, {540, 470}, {220, 124});
    c.img_mapPreview = &vista.addComponent<engine::Image>();
    c.lbl_mapName = &Etiqueta("NombreMapa", o, {540, 428});
    c.btn_previousMap = &content::Boton("MapaAnterior", o, {0, 0}, {300, 420}, {220, 48}, "<", {});
    c.btn_nextMap = &content::Boton("MapaSiguiente", o, {0, 0}, {780, 420}, {220, 48}, ">", {});
    o.setActive(true);
}

// The lobby panel: Ops and Shop tabs (the shop is the menu's own shop panel), names, last kills, coins,
// its music, and the way back with a confirmation.
void ConstruirLobby(GameObject& panel, GameObject& tienda) {
    using Lobby = Scr_LobbyManager;
    Lobby& l = panel.addComponent<Lobby>();
    const engine::Ref<Lobby> lobby = &l;
    l.btn_tabOps = &BotonDe("PestanaOpsLobby", panel, {300, 620}, "OPS", lobby, &Lobby::ShowTabOps);
    l.btn_tabShop = &BotonDe("PestanaTiendaLobby", panel, {540, 620}, "TIENDA", lobby, &Lobby::ShowTabShop);
    l.img_tabOpsBackground = l.btn_tabOps->getComponent<engine::Image>();
    l.img_tabShopBackground = l.btn_tabShop->getComponent<engine::Image>();
    l.panelShop = &tienda;

    // Hidden, so that the lobby's first Ops tab shows it with the pickers' labels filled in.
    GameObject& ops = Panel("PanelOpsLobby", panel);
    l.panelPlayOps = &ops;
    SelectoresDeOps(ops, "Lobby", lobby, l.lbl_difficulty, l.lbl_waveLimit);

    l.lbl_playerName1 = &Etiqueta("NombreLobby", panel, {40, 640});
    l.lbl_lastMatchKills = &Etiqueta("BajasUltimaPartida", panel, {40, 580});
    l.lbl_shopPlayerCoins = &Etiqueta("MonedasLobby", panel, {900, 640});
    l.btn_exitToMenu =
        &BotonDe("SalirLobby", panel, {40, 40}, "VOLVER", lobby, &Lobby::RequestExitToMainMenu);
    GameObject& salir = Panel("PanelSalirLobby", panel);
    l.panelConfirmExit = &salir;
    BotonDe("ConfirmarSalirLobby", salir, {400, 300}, "SALIR", lobby, &Lobby::ExitToMainMenu);
    BotonDe("CancelarSalirLobby", salir, {660, 300}, "CANCELAR", lobby, &Lobby::CancelExitToMainMenu);

    engine::AudioSource& musica = panel.addComponent<engine::AudioSource>();
    musica.playOnAwake = false;
    l.audioSourceMusica = &musica;
    l.clipsMusica = {engine::AudioLibrary::clip("Lobby_Semillero"),
                     engine::AudioLibrary::clip("Lobby_Invernadero")};
}

}  // namespace

Scr_MainMenuManagerNew& ConstruirMenuPrincipal() {
    GameObject::create("EventSystem").addComponent<engine::EventSystem>();
    GameObject& canvas = GameObject::create("Canvas");
    canvas.addComponent<engine::Canvas>();
    // Everything of the menu on one layer, which the title screen keeps hidden until it is passed.
    GameObject& lienzo = Capa(kLapidaDelMenu, canvas);

    return ConReferencias<Menu>("MenuManager", [&](Menu& m) {
        const engine::Ref<Menu> menu = &m;
        // Main row, second row and the buttons that open full-screen panels.
        m.btn_campain = &Boton("Campana", lienzo, {40, 400}, "JUGAR", menu, &Menu::ShowMenuPlay);
        m.btn_multiplayer =
            &Boton("Multijugador", lienzo, {40, 340}, "MULTIJUGADOR", menu, &Menu::ShowMenuCreateOrJoin);
        m.btn_characters =
            &Boton("Personajes", lienzo, {40, 280}, "PERSONAJES", menu, &Menu::ShowNotAvailable);
        m.btn_stickerShop = &Boton("Tienda", lienzo, {40, 220}, "TIENDA", menu, &Menu::ShowShopPanel);
        m.btn_albums = &Boton("Albumes", lienzo, {40, 160}, "ÁLBUMES", menu, &Menu::ShowNotAvailable);
        m.btn_more = &Boton("Mas", lienzo, {40, 100}, "MÁS", menu, &Menu::ShowMoreButtons);
        m.btn_more1 = &Boton("Mas1", lienzo, {40, 400}, "CRÉDITOS", menu, &Menu::ShowNotAvailable);
        // The gallery and the news board bind these two themselves.
        m.btn_more2 = &Boton("Mas2", lienzo, {40, 340}, "GALERÍA", menu, nullptr);
        m.btn_more3 = &Boton("Mas3", lienzo, {40, 280}, "NOTICIAS", menu, nullptr);
        m.btn_back = &Boton("Volver", lienzo, {40, 100}, "VOLVER", menu, &Menu::HideMoreButtons);
        m.btn_options = &Boton("Opciones", lienzo, {40, 40}, "OPCIONES", menu, &Menu::ShowOptionsPanel);
        m.btn_namechange =
            &Boton("CambiarNombre", lienzo, {300, 40}, "NOMBRE", menu, &Menu::ShowNameChangePanel);
        Boton("Salir", lienzo, {560, 40}, "SALIR", menu, &Menu::ExitGame);
        m.labelPlayerName = &Etiqueta("NombreJugador", lienzo, {300, 400});

        // Play panel with its Ops sub-panel.
        GameObject& play = Panel("PanelJugar", lienzo);
        m.panelPlay = &play;
        m.btn_playCampain =
            &Boton("JugarCampana", play, {300, 400}, "CAMPAÑA", menu, &Menu::ShowNotAvailable);
        m.btn_playOps = &Boton("JugarOps", play, {300, 340}, "OPS", menu, &Menu::ShowMenuPlayOps);
        GameObject& ops = Panel("PanelOps", lienzo);
        m.panelPlayOps = &ops;
        SelectoresDeOps(ops, "", menu, m.lbl_difficulty, m.lbl_waveLimit);
        CarruselDeMapas(ops);

        m.panelCreateOrJoin = &Panel("PanelCrearOUnirse", lienzo);
        Boton("Crear", *m.panelCreateOrJoin, {300, 340}, "CREAR", menu, &Menu::ShowMenuCreate);
        Boton("Unirse", *m.panelCreateOrJoin, {300, 280}, "UNIRSE", menu, &Menu::ShowMenuJoin);
        m.panelCreate = &Panel("PanelCrear", lienzo);
        Boton("AbrirSala", *m.panelCreate, {300, 340}, "SALA", menu, &Menu::ShowLobbyPanel);
        m.panelJoin = &Panel("PanelUnirse", lienzo);
        GameObject& lobby = Panel("PanelLobby", lienzo);
        m.panelLobby = &lobby;
        m.notAvailablePopup = &Panel("NoDisponible", lienzo);
        Etiqueta("NoDisponible_Texto", *m.notAvailablePopup, {540, 360}).text = "Próximamente";

        // After the lobby, so that it draws over it when the lobby's Shop tab shows it.
        GameObject& shop = Panel("PanelTienda", lienzo);
        m.panelShop = &shop;
        m.lbl_shopPlayerCoins = &Etiqueta("MonedasJugador", shop, {900, 640});
        Etiqueta("MonedasJugador_Rotulo", shop, {780, 640}).text = "MONEDAS";
        Boton("CerrarTienda", shop, {1040, 40}, "CERRAR", menu, &Menu::CloseShopPanel);
        ConstruirLobby(lobby, shop);

        GameObject& nombre = Panel("PanelNombre", lienzo);
        m.panelNameChange = &nombre;
        GameObject& campo = Elemento("CampoNombre", &nombre);
        Colocar(campo, {0, 0}, {400, 360}, {400, 48});
        campo.addComponent<engine::Image>().color = {1, 1, 1, 0.8f};
        m.inputNameChange = &campo.addComponent<engine::InputField>();
        Boton("ConfirmarNombre", nombre, {490, 280}, "ACEPTAR", menu, &Menu::CloseNameChangePanel);

        GameObject& salir = Panel("PanelSalir", lienzo);
        m.panelConfirmExit = &salir;
        Boton("ConfirmarSalir", salir, {400, 300}, "SALIR", menu, &Menu::ConfirmExit);
        Boton("CancelarSalir", salir, {660, 300}, "CANCELAR", menu, &Menu::CancelExit);

        // Options: three tabs over two layers, the controls of each tab, and the panel's buttons.
        GameObject& opciones = Panel("PanelOpciones", lienzo);
        m.panelOptions = &opciones;
        m.panelOptionsBackGround = &Panel("FondoPestanas", opciones);
        m.panelOptionsFrontGround = &Panel("FrentePestanas", opciones);
        m.panelOptionsBackGround->setActive(true);
        m.panelOptionsFrontGround->setActive(true);
        m.btn_oControls = &Boton("PestanaControles", *m.panelOptionsBackGround, {300, 620}, "CONTROLES", menu,
                                 &Menu::ShowOptionsPanelControls);
        m.btn_oVideo = &Boton("PestanaVideo", *m.panelOptionsBackGround, {540, 620}, "VÍDEO", menu,
                              &Menu::ShowOptionsPanelVideo);
        m.btn_oAudio = &Boton("PestanaAudio", *m.panelOptionsBackGround, {780, 620}, "AUDIO", menu,
                              &Menu::ShowOptionsPanelAudio);

        GameObject& controles = Panel("OpcionesControles", opciones);
        m.panelOptionsControls = &controles;
        m.sld_OptionsSensi = &Deslizador("Sensibilidad", controles, {400, 500});
        m.lbl_OptionsSensi = &Etiqueta("SensibilidadValor", controles, {720, 496});

        GameObject& video = Panel("OpcionesVideo", opciones);
        m.panelOptionsVideo = &video;
        m.sld_OptionsBrightness = &Deslizador("Brillo", video, {400, 540});
        m.lbl_OptionsBrightness = &Etiqueta("BrilloValor", video, {720, 536});
        struct Selector {
            const char* nombre;
            void (Menu::*anterior)();
            void (Menu::*siguiente)();
            engine::Ref<engine::Text>* etiqueta;
        };
        const Selector selectores[] = {
            {"Pantalla", &Menu::PreChangeDisplayOptions, &Menu::NextChangeDisplayOptions, &m.lbl_display},
            {"Resolucion", &Menu::PrevChangeScreenOptions, &Menu::NextChangeScreenOptions, &m.lbl_resolution},
            {"Calidad", &Menu::PrevChangeQuality, &Menu::NextChangeQuality, &m.lbl_quality},
            {"FPS", &Menu::PrevChangeFPS, &Menu::NextChangeFPS, &m.lbl_fps},
            {"VSync", &Menu::PrevChangeVSync, &Menu::NextChangeVSync, &m.lbl_vsync},
        };
        float y = 480;
        for (const Selector& s : selectores) {
            const std::string n = s.nombre;
            Boton(n + "Anterior", video, {300, y}, "<", menu, s.anterior);
            *s.etiqueta = &Etiqueta(n + "Valor", video, {540, y + 8});
            Boton(n + "Siguiente", video, {780, y}, ">", menu, s.siguiente);
            y -= 60;
        }

        GameObject& audio = Panel("OpcionesAudio", opciones);
        m.panelOptionsAudio = &audio;
        m.sld_OptionsVolume = &Deslizador("VolumenGeneral", audio, {400, 500});
        m.lbl_OptionsVolume = &Etiqueta("VolumenGeneralValor", audio, {720, 496});
        m.sld_OptionsMusic = &Deslizador("VolumenMusica", audio, {400, 440});
        m.lbl_OptionsMusic = &Etiqueta("VolumenMusicaValor", audio, {720, 436});
        m.sld_OptionsSound = &Deslizador("VolumenEfectos", audio, {400, 380});
        m.lbl_OptionsSound = &Etiqueta("VolumenEfectosValor", audio, {720, 376});

        // The sensitivity and brightness handlers read their slider; the volume ones take the value.
        m.sld_OptionsSensi->onValueChanged.add(
            [f = Llamar(menu, &Menu::ChangeSensiOptionPanel)](float) { f(); });
        m.sld_OptionsBrightness->onValueChanged.add(
            [f = Llamar(menu, &Menu::ChangeBrightness)](float) { f(); });
        m.sld_OptionsVolume->onValueChanged.add(Llamar(menu, &Menu::OnMasterVolumeSliderChanged));
        m.sld_OptionsMusic->onValueChanged.add(Llamar(menu, &Menu::OnMusicVolumeSliderChanged));
        m.sld_OptionsSound->onValueChanged.add(Llamar(menu, &Menu::OnSFXVolumeSliderChanged));

        const std::pair<const char*, void (Menu::*)()> acciones[] = {
            {"RestaurarValores", &Menu::RestoreDefaults},
            {"Aplicar", &Menu::ApplyOptions},
            {"Aceptar", &Menu::AcceptAndCloseOptions},
            {"Guardar", &Menu::SaveOptions},
            {"Cargar", &Menu::LoadOptions},
            {"Cancelar", &Menu::BackToMainMenu},
        };
        float x = 40;
        for (auto [n, accion] : acciones) {
            Boton(n, opciones, {x, 40}, n, menu, accion);
            x += 240;
        }
    });
}

void ConstruirEscenaMenuPrincipal() {
    GameObject::create("Cartera").addComponent<Scr_PlayerCoins>();
    GameObject::create("SeleccionDePersonaje").addComponent<Scr_CharacterSelectionManager>();
    Scr_MainMenuManagerNew& menu = ConstruirMenuPrincipal();
    ConstruirPanelTienda(*menu.panelShop);
    GameObject& lapida = *GameObject::find(kLapidaDelMenu);
    ConstruirNoticias(lapida, *menu.btn_more3);
    ConstruirGaleria(lapida, *menu.btn_more2);
    ConstruirPantallaDeTitulo(lapida, *menu.labelPlayerName);
}

}  // namespace content
