#include "content/scenes/menu_principal.h"

#include <initializer_list>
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
    Colocar(o, {0, 0}, posicion, {360, 24});
    o.addComponent<engine::Image>().color = {1, 1, 1, 0.5f};
    // The bar fills up to the value, so the slider shows where it stands.
    GameObject& relleno = Elemento(nombre + "_Relleno", &o);
    Tramo(relleno, {0, 0}, {0, 1});
    Pintura(relleno, {0.45f, 0.75f, 0.3f, 1});
    engine::Slider& s = o.addComponent<engine::Slider>();
    s.onValueChanged.add([r = engine::Ref<engine::RectTransform>(&engine::ensureRectTransform(relleno)),
                          d = engine::Ref<engine::Slider>(&s)](float) {
        if (engine::RectTransform* rt = r.get())
            if (const engine::Slider* sl = d.get()) rt->setAnchorMax({sl->normalizedValue(), 1});
    });
    return s;
}

engine::Text& Etiqueta(const std::string& nombre, GameObject& padre, glm::vec2 posicion) {
    engine::Text& t = Texto(nombre, &padre);
    t.fontSize = 20;
    // Level with the middle of the buttons and sliders beside it.
    t.alignment = engine::TextAnchor::MiddleLeft;
    Colocar(t.gameObject(), {0, 0}, posicion, {220, 32});
    return t;
}

// The name of an options row, on its left, level with the row's value at height `y`.
void Nombrar(GameObject& padre, float y, const std::string& texto) {
    engine::Text& t = Etiqueta(std::string("Rotulo_") + texto, padre, {310, y});
    t.text = texto;
    t.raycastTarget = false;
}

// The board a panel's controls stand on, behind them, so they read over the garden.
void Tablero(const std::string& nombre, GameObject& panel, glm::vec2 posicion, glm::vec2 tamano) {
    GameObject& o = Elemento(nombre, &panel);
    o.transform().setSiblingIndex(0);
    Colocar(o, {0, 0}, posicion, tamano);
    Pintura(o, {0.3f, 0.2f, 0.12f, 0.92f});
}

// A centred line of a panel, `ancho` wide from its left edge at `posicion`.
void Leyenda(const std::string& nombre, GameObject& panel, glm::vec2 posicion, float ancho,
             const std::string& texto) {
    engine::Text& t = Etiqueta(nombre, panel, posicion);
    t.rectTransform()->setSizeDelta({ancho, 32});
    t.alignment = engine::TextAnchor::MiddleCenter;
    t.raycastTarget = false;
    t.text = texto;
}

// A button of a component other than the menu, same layout.
template <class T>
engine::Button& BotonDe(const std::string& nombre, GameObject& padre, glm::vec2 posicion,
                        const std::string& texto, engine::Ref<T> destino, void (T::*accion)()) {
    return content::Boton(nombre, padre, {0, 0}, posicion, {220, 48}, texto, Llamar(destino, accion));
}

// The difficulty and wave-limit pickers and the start, laid out alike in the menu's Ops panel and the
// lobby's Ops tab; `sufijo` tells their names apart.
// A picker's value, centred in the gap between its "<" at x 300 and its ">" at x 780.
engine::Text& ValorEntreFlechas(const std::string& nombre, GameObject& padre, float y) {
    engine::Text& t = Etiqueta(nombre, padre, {520, y});
    t.rectTransform()->setSizeDelta({260, 32});
    t.alignment = engine::TextAnchor::MiddleCenter;
    return t;
}

template <class T>
void SelectoresDeOps(GameObject& ops, const std::string& sufijo, engine::Ref<T> destino,
                     engine::Ref<engine::Text>& dificultad, engine::Ref<engine::Text>& oleadas) {
    BotonDe("DificultadAnterior" + sufijo, ops, {300, 300}, "<", destino, &T::PreviousDifficulty);
    dificultad = &ValorEntreFlechas("Dificultad" + sufijo, ops, 308);
    BotonDe("DificultadSiguiente" + sufijo, ops, {780, 300}, ">", destino, &T::NextDifficulty);
    BotonDe("OleadasAnterior" + sufijo, ops, {300, 240}, "<", destino, &T::PreviousWaveLimit);
    oleadas = &ValorEntreFlechas("LimiteOleadas" + sufijo, ops, 248);
    BotonDe("OleadasSiguiente" + sufijo, ops, {780, 240}, ">", destino, &T::NextWaveLimit);
    BotonDe("Empezar" + sufijo, ops, {540, 160}, "EMPEZAR", destino, &T::StartGameOps);
}

// A question on a board, with its yes and no under it, over a shade that takes every other press until
// it is answered; `sufijo` tells the panels' names apart.
template <class T>
void Confirmacion(GameObject& panel, const std::string& sufijo, const std::string& pregunta,
                  engine::Ref<T> destino, void (T::*si)(), void (T::*no)()) {
    panel.addComponent<engine::Image>().color = {0, 0, 0, 0.5f};
    Tablero("TableroSalir" + sufijo, panel, {370, 270}, {540, 180});
    Leyenda("PreguntaSalir" + sufijo, panel, {400, 380}, 480, pregunta);
    BotonDe("ConfirmarSalir" + sufijo, panel, {400, 300}, "SALIR", destino, si);
    BotonDe("CancelarSalir" + sufijo, panel, {660, 300}, "CANCELAR", destino, no);
}

// Tabs whose chosen one turns white and the others grey or see-through: dark labels read on all of them.
void EtiquetasOscuras(std::initializer_list<engine::Button*> pestanas) {
    for (engine::Button* p : pestanas)
        if (engine::Text* t = p->getComponentInChildren<engine::Text>(true))
            t->color = {0.1f, 0.15f, 0.1f, 1};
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
    c.lbl_mapName = &ValorEntreFlechas("NombreMapa", o, 428);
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
    // A room of its own: it hides the menu's stone and takes the presses meant for it.
    GameObject& fondo = Capa("FondoLobby", panel);
    fondo.addComponent<engine::Image>().color = {0.12f, 0.16f, 0.1f, 0.97f};
    l.btn_tabOps = &BotonDe("PestanaOpsLobby", panel, {300, 620}, "OPS", lobby, &Lobby::ShowTabOps);
    l.btn_tabShop = &BotonDe("PestanaTiendaLobby", panel, {540, 620}, "TIENDA", lobby, &Lobby::ShowTabShop);
    l.img_tabOpsBackground = l.btn_tabOps->getComponent<engine::Image>();
    l.img_tabShopBackground = l.btn_tabShop->getComponent<engine::Image>();
    EtiquetasOscuras({l.btn_tabOps.get(), l.btn_tabShop.get()});
    l.panelShop = &tienda;

    // Hidden, so that the lobby's first Ops tab shows it with the pickers' labels filled in.
    GameObject& ops = Panel("PanelOpsLobby", panel);
    l.panelPlayOps = &ops;
    SelectoresDeOps(ops, "Lobby", lobby, l.lbl_difficulty, l.lbl_waveLimit);

    Etiqueta("NombreLobby_Rotulo", panel, {40, 672}).text = "JUGADOR";
    l.lbl_playerName1 = &Etiqueta("NombreLobby", panel, {40, 640});
    Etiqueta("BajasUltimaPartida_Rotulo", panel, {40, 612}).text = "ÚLTIMAS BAJAS";
    l.lbl_lastMatchKills = &Etiqueta("BajasUltimaPartida", panel, {40, 580});
    // Where the shop's own coin count stands, so the two read as one when the Shop tab shows it.
    Etiqueta("MonedasLobby_Rotulo", panel, {780, 640}).text = "MONEDAS";
    l.lbl_shopPlayerCoins = &Etiqueta("MonedasLobby", panel, {900, 640});
    l.btn_exitToMenu =
        &BotonDe("SalirLobby", panel, {40, 40}, "VOLVER", lobby, &Lobby::RequestExitToMainMenu);
    GameObject& salir = Panel("PanelSalirLobby", panel);
    l.panelConfirmExit = &salir;
    Confirmacion(salir, "Lobby", "¿Volver al menú?", lobby, &Lobby::ExitToMainMenu,
                 &Lobby::CancelExitToMainMenu);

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
        Tablero("TableroNoDisponible", *m.notAvailablePopup, {440, 330}, {400, 80});
        Leyenda("NoDisponible_Texto", *m.notAvailablePopup, {440, 354}, 400, "Próximamente");

        // After the lobby, so that it draws over it when the lobby's Shop tab shows it.
        GameObject& shop = Panel("PanelTienda", lienzo);
        m.panelShop = &shop;
        m.lbl_shopPlayerCoins = &Etiqueta("MonedasJugador", shop, {900, 640});
        Etiqueta("MonedasJugador_Rotulo", shop, {780, 640}).text = "MONEDAS";
        Boton("CerrarTienda", shop, {1040, 40}, "CERRAR", menu, &Menu::CloseShopPanel);
        ConstruirLobby(lobby, shop);

        GameObject& nombre = Panel("PanelNombre", lienzo);
        m.panelNameChange = &nombre;
        Tablero("TableroNombre", nombre, {370, 250}, {460, 230});
        Leyenda("NombreRotulo", nombre, {400, 424}, 400, "TU NOMBRE");
        GameObject& campo = Elemento("CampoNombre", &nombre);
        Colocar(campo, {0, 0}, {400, 360}, {400, 48});
        campo.addComponent<engine::Image>().color = {1, 1, 1, 0.8f};
        m.inputNameChange = &campo.addComponent<engine::InputField>();
        // The field keeps its text only: a label over it shows what is typed.
        engine::Text& escrito = Rotulo("CampoNombre_Texto", campo, "", 22, {0.1f, 0.15f, 0.1f, 1});
        m.inputNameChange->onValueChanged.add(
            [t = engine::Ref<engine::Text>(&escrito)](const std::string& v) {
                if (engine::Text* x = t.get()) x->text = v;
            });
        Boton("ConfirmarNombre", nombre, {490, 280}, "ACEPTAR", menu, &Menu::CloseNameChangePanel);

        GameObject& salir = Panel("PanelSalir", lienzo);
        m.panelConfirmExit = &salir;
        Confirmacion(salir, "", "¿Salir del juego?", menu, &Menu::ConfirmExit, &Menu::CancelExit);

        // Options: three tabs over two layers on a board right of the stone, the controls of each tab, each
        // named on its left, and the panel's buttons along the board's foot.
        GameObject& opciones = Panel("PanelOpciones", lienzo);
        m.panelOptions = &opciones;
        Tablero("TableroOpciones", opciones, {290, 100}, {960, 600});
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
        EtiquetasOscuras({m.btn_oControls.get(), m.btn_oVideo.get(), m.btn_oAudio.get()});

        GameObject& controles = Panel("OpcionesControles", opciones);
        m.panelOptionsControls = &controles;
        Nombrar(controles, 496, "SENSIBILIDAD");
        m.sld_OptionsSensi = &Deslizador("Sensibilidad", controles, {540, 500});
        m.lbl_OptionsSensi = &Etiqueta("SensibilidadValor", controles, {920, 496});

        GameObject& video = Panel("OpcionesVideo", opciones);
        m.panelOptionsVideo = &video;
        Nombrar(video, 536, "BRILLO");
        m.sld_OptionsBrightness = &Deslizador("Brillo", video, {540, 540});
        m.lbl_OptionsBrightness = &Etiqueta("BrilloValor", video, {920, 536});
        struct Selector {
            const char* nombre;
            const char* rotulo;
            void (Menu::*anterior)();
            void (Menu::*siguiente)();
            engine::Ref<engine::Text>* etiqueta;
        };
        const Selector selectores[] = {
            {"Pantalla", "PANTALLA", &Menu::PreChangeDisplayOptions, &Menu::NextChangeDisplayOptions,
             &m.lbl_display},
            {"Resolucion", "RESOLUCIÓN", &Menu::PrevChangeScreenOptions, &Menu::NextChangeScreenOptions,
             &m.lbl_resolution},
            {"Calidad", "CALIDAD", &Menu::PrevChangeQuality, &Menu::NextChangeQuality, &m.lbl_quality},
            {"FPS", "FPS", &Menu::PrevChangeFPS, &Menu::NextChangeFPS, &m.lbl_fps},
            {"VSync", "VSYNC", &Menu::PrevChangeVSync, &Menu::NextChangeVSync, &m.lbl_vsync},
        };
        float y = 480;
        for (const Selector& s : selectores) {
            const std::string n = s.nombre;
            Nombrar(video, y + 8, s.rotulo);
            content::Boton(n + "Anterior", video, {0, 0}, {540, y}, {60, 48}, "<", Llamar(menu, s.anterior));
            engine::Text& valor = Etiqueta(n + "Valor", video, {610, y + 8});
            valor.rectTransform()->setSizeDelta({240, 32});
            valor.alignment = engine::TextAnchor::MiddleCenter;
            *s.etiqueta = &valor;
            content::Boton(n + "Siguiente", video, {0, 0}, {860, y}, {60, 48}, ">",
                           Llamar(menu, s.siguiente));
            y -= 60;
        }

        GameObject& audio = Panel("OpcionesAudio", opciones);
        m.panelOptionsAudio = &audio;
        Nombrar(audio, 496, "VOLUMEN GENERAL");
        m.sld_OptionsVolume = &Deslizador("VolumenGeneral", audio, {540, 500});
        m.lbl_OptionsVolume = &Etiqueta("VolumenGeneralValor", audio, {920, 496});
        Nombrar(audio, 436, "MÚSICA");
        m.sld_OptionsMusic = &Deslizador("VolumenMusica", audio, {540, 440});
        m.lbl_OptionsMusic = &Etiqueta("VolumenMusicaValor", audio, {920, 436});
        Nombrar(audio, 376, "EFECTOS");
        m.sld_OptionsSound = &Deslizador("VolumenEfectos", audio, {540, 380});
        m.lbl_OptionsSound = &Etiqueta("VolumenEfectosValor", audio, {920, 376});

        // The sensitivity and brightness handlers read their slider; the volume ones take the value.
        m.sld_OptionsSensi->onValueChanged.add(
            [f = Llamar(menu, &Menu::ChangeSensiOptionPanel)](float) { f(); });
        m.sld_OptionsBrightness->onValueChanged.add(
            [f = Llamar(menu, &Menu::ChangeBrightness)](float) { f(); });
        m.sld_OptionsVolume->onValueChanged.add(Llamar(menu, &Menu::OnMasterVolumeSliderChanged));
        m.sld_OptionsMusic->onValueChanged.add(Llamar(menu, &Menu::OnMusicVolumeSliderChanged));
        m.sld_OptionsSound->onValueChanged.add(Llamar(menu, &Menu::OnSFXVolumeSliderChanged));

        struct Accion {
            const char* nombre;
            const char* texto;
            void (Menu::*accion)();
        };
        const Accion acciones[] = {
            {"RestaurarValores", "RESTAURAR", &Menu::RestoreDefaults},
            {"Aplicar", "APLICAR", &Menu::ApplyOptions},
            {"Aceptar", "ACEPTAR", &Menu::AcceptAndCloseOptions},
            {"Guardar", "GUARDAR", &Menu::SaveOptions},
            {"Cargar", "CARGAR", &Menu::LoadOptions},
            {"Cancelar", "CANCELAR", &Menu::BackToMainMenu},
        };
        float x = 300;
        for (const Accion& a : acciones) {
            content::Boton(a.nombre, opciones, {0, 0}, {x, 112}, {150, 48}, a.texto, Llamar(menu, a.accion));
            x += 158;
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
