/*
 * Builds what the match shows over the map: the wave HUD, the knock-out, results, defeat and pause
 * screens, and the event that follows the last wave. Each builder lays out its panels and hands
 * their addresses, along with sounds and button actions, to one component, which does the showing
 * and hiding during play. The HUD goes on the canvas received and the full screens on a second
 * canvas above it. The event is wired last because it needs the results screen and the HUD's
 * groups, which therefore must exist first.
 */
#include "content/scenes/pantallas_de_partida.h"

#include <functional>
#include <string>
#include <tuple>
#include <utility>

#include "content/scenes/construccion_ui.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_library.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_assets.h"
#include "frontend/MenuEscape.h"
#include "match/Scr_EventoPostOleadas.h"
#include "match/Scr_PantallaDerrota.h"
#include "match/Scr_PantallaKO.h"
#include "match/Scr_PantallaResultados.h"
#include "match/Scr_WaveUI.h"

namespace content {

namespace {

// Drawn over the map and the HUD, so the panels' words read on any ground.
constexpr engine::Color kVelo{0, 0, 0, 0.6f};
// Under the HUD's words, so they read over the sky and the ground alike.
constexpr engine::Color kFondoHud{0, 0, 0, 0.4f};

// The position runs from the parent's middle to the text's own middle, with y pointing up. Leave
// `texto` out for a text that a component will fill in, and use the returned reference to change
// the colour.
engine::Text& Rotulo(const std::string& nombre, engine::GameObject& padre, glm::vec2 posicion,
                     glm::vec2 tamano, int tamanoLetra, const std::string& texto = {}) {
    engine::Text& t = Texto(nombre, &padre);
    Colocar(t.gameObject(), {0.5f, 0.5f}, posicion, tamano);
    t.fontSize = tamanoLetra;
    t.alignment = engine::TextAnchor::MiddleCenter;
    t.text = texto;
    return t;
}

// A coloured block centred at `posicion` from the middle of its parent.
engine::Image& Placa(const std::string& nombre, engine::GameObject& padre, glm::vec2 posicion,
                     glm::vec2 tamano, engine::Color color) {
    // Returning the image gives callers all they need from one call: the object to parent things
    // to, its rectangle and its colour.
    engine::GameObject& o = Elemento(nombre, &padre);
    Colocar(o, {0.5f, 0.5f}, posicion, tamano);
    engine::Image& imagen = o.addComponent<engine::Image>();
    imagen.color = color;
    return imagen;
}

// A button centred at `posicion` from the middle of its parent, its label big enough to read over the map.
engine::Button& BotonCentrado(const std::string& nombre, engine::GameObject& padre, glm::vec2 posicion,
                              glm::vec2 tamano, const std::string& etiqueta, std::function<void()> alPulsar) {
    // The action may be empty, as on the knock-out screen, where the component receives the button
    // itself.
    engine::Button& b = Boton(nombre, padre, {0.5f, 0.5f}, posicion, tamano, etiqueta, std::move(alPulsar));
    // The label is reached through the button's children and used without a null check, so this
    // relies on `Boton` creating a text inside it.
    b.getComponentInChildren<engine::Text>(true)->fontSize = 26;
    return b;
}

// A whole-screen layer under a veil; what it holds is placed from the screen's middle.
engine::GameObject& Pantalla(const std::string& nombre, engine::GameObject& lienzo, engine::Color velo) {
    // The veil is an image on the layer itself, so switching the layer off removes the veil and
    // its contents at once.
    engine::GameObject& o = Capa(nombre, lienzo);
    o.addComponent<engine::Image>().color = velo;
    return o;
}

// The texts and the button live in the panel, so that its canvas group hides them with it.
void AgregarPantallaKO(engine::GameObject& lienzo) {
    ConReferencias<Scr_PantallaKO>("PantallaKO", [&](Scr_PantallaKO& k) {
        // The panel hangs from the canvas while the component lives on an object of its own, so
        // hiding the panel does not switch the component off. The other screens are split the same
        // way.
        engine::GameObject& panel = Pantalla("PanelKO", lienzo, {0.15f, 0, 0, 0.55f});
        k.panelKO = &panel;
        Rotulo("TituloKO", panel, {0, 190}, {800, 120}, 110, "K.O.");
        Rotulo("AvisoKO", panel, {0, 105}, {900, 40}, 28,
               "Te han derribado. Si la cuenta llega a cero, se pierde.");
        k.textoCountdown = &Rotulo("CuentaKO", panel, {0, 20}, {300, 100}, 84);
        // No action is given here: the component holds the button and decides what a press does.
        k.botonAutorevivir =
            &BotonCentrado("BotonAutorevivir", panel, {0, -90}, {340, 72}, "USAR AUTO-REVIVIR", {});
        // The button's right edge is at 170 and this text starts at 180, so the count reads as
        // part of the button without touching it.
        k.textoAutorevivirCantidad = &Rotulo("CantidadAutorevivir", panel, {230, -90}, {100, 60}, 36);
        k.textoRestantes = &Rotulo("RevividasRestantes", panel, {0, -165}, {400, 40}, 26);
    });
}

// Floor, mural with one sticker per wave limit step, waves text and the two banners, as the reveal stages
// them; every piece starts hidden and is shown by the screen.
Scr_PantallaResultados& AgregarPantallaResultados(engine::GameObject& lienzo) {
    return ConReferencias<Scr_PantallaResultados>("PantallaResultados", [&](Scr_PantallaResultados& r) {
        engine::GameObject& contenedor =
            Pantalla("ContenedorResultados", lienzo, {0.05f, 0.1f, 0.06f, 0.85f});
        r.contenedorUI = &contenedor;
        engine::GameObject& suelo = Elemento("SueloResultados", &contenedor);
        // Anchored to the bottom edge, unlike the other pieces, which are measured from the
        // middle, so the floor stays at the foot of the screen whatever its height.
        Colocar(suelo, {0.5f, 0}, {0, 0}, {1280, 150});
        suelo.addComponent<engine::Image>().color = {0.42f, 0.3f, 0.18f, 1};
        // The reveal gets the rectangles of the floor, the mural and both banners, so the
        // positions given here are the ones it finds at the start.
        r.sueloRect = suelo.getComponent<engine::RectTransform>();
        engine::Image& mural =
            Placa("MuralResultados", contenedor, {0, 20}, {820, 250}, {0.93f, 0.88f, 0.74f, 1});
        r.muralRect = mural.rectTransform();
        // Dark letters, because the mural behind them is pale.
        Rotulo("TituloMural", mural.gameObject(), {0, 85}, {800, 50}, 34, "Tu huerto").color = {0.25f, 0.2f,
                                                                                                0.1f, 1};
        engine::GameObject& pegatinas = Elemento("Pegatinas", &mural.gameObject());
        Colocar(pegatinas, {0.5f, 0.5f}, {0, -20}, {760, 140});
        r.pegatinasParent = &pegatinas.transform();
        // One colour for each sticker. The loop below indexes this list directly, so its count
        // must not exceed the number of colours.
        const engine::Color colores[] = {{0.95f, 0.45f, 0.6f, 1},
                                         {0.35f, 0.75f, 0.3f, 1},
                                         {0.98f, 0.8f, 0.2f, 1},
                                         {0.45f, 0.6f, 0.95f, 1},
                                         {0.85f, 0.4f, 0.25f, 1}};
        // Loaded once and shared: the list of sounds gets the same clip for each sticker, which
        // keeps its entries in step with the stickers.
        const engine::AudioClipPtr pegatina = engine::AudioLibrary::clip("Resultados_Pegatina");
        for (int i = 0; i < 5; ++i) {
            // Centres at -300, -150, 0, 150 and 300. At 120 wide they span -360 to 360 inside the
            // 760-wide strip, 30 apart. A sixth sticker would need a new starting point to keep
            // the row centred.
            Placa("Pegatina " + std::to_string(i + 1), pegatinas,
                  {-300.0f + 150.0f * static_cast<float>(i), 0}, {120, 120}, colores[i]);
            r.sonidosPegatinas.push_back(pegatina);
        }
        // Sits below the mural, whose lower edge is at -105: this text spans -120 to -180.
        r.textoOleadas = &Rotulo("OleadasSuperadas", contenedor, {0, -150}, {800, 60}, 44);
        engine::Image& victoria =
            Placa("Victoria", contenedor, {0, 250}, {640, 120}, {0.98f, 0.78f, 0.15f, 1});
        Rotulo("TextoVictoria", victoria.gameObject(), {0, 0}, {640, 120}, 80, "¡VICTORIA!").color = {
            0.3f, 0.15f, 0, 1};
        r.victoriaGO = &victoria.gameObject();
        r.victoriaRect = victoria.rectTransform();
        // Takes the same place as the victory banner, since a match ends in only one of the two
        // ways.
        engine::Image& derrota =
            Placa("DerrotaResultados", contenedor, {0, 250}, {640, 120}, {0.55f, 0.1f, 0.1f, 1});
        Rotulo("TextoDerrotaResultados", derrota.gameObject(), {0, 0}, {640, 120}, 80, "DERROTA");
        r.derrotaGO = &derrota.gameObject();
        r.derrotaRect = derrota.rectTransform();
        r.sonidoDesplazamientoSuelo = engine::AudioLibrary::clip("Resultados_Suelo");
        r.sonidoDesplazamientoMural = engine::AudioLibrary::clip("Resultados_Mural");
        r.sonidoTextoOleadas = engine::AudioLibrary::clip("Resultados_Oleadas");
        r.sonidoVictoria = engine::AudioLibrary::clip("Resultados_Victoria");
        r.sonidoDerrota = engine::AudioLibrary::clip("Resultados_Derrota");
        // On the component's object and not in the container, so the sound does not depend on the
        // panels being visible. Playing on wake is turned off because each clip belongs to a
        // moment of the reveal.
        r.audioSource = &r.gameObject().addComponent<engine::AudioSource>();
        r.audioSource->playOnAwake = false;
        // The scene is named by text, so renaming the menu's scene means changing it here too; the
        // compiler will not notice a mismatch.
        r.nombreEscenaSiguiente = "MenuPrincipal";
    });
}

// The fade image comes last, so that it covers the panel on its way to the next scene.
void AgregarPantallaDerrota(engine::GameObject& lienzo) {
    ConReferencias<Scr_PantallaDerrota>("PantallaDerrota", [&](Scr_PantallaDerrota& d) {
        engine::GameObject& panel = Pantalla("PanelDerrota", lienzo, {0.3f, 0.02f, 0.02f, 0.7f});
        d.panelDerrota = &panel;
        Rotulo("TituloDerrota", panel, {0, 150}, {900, 130}, 110, "DERROTA");
        Rotulo("AvisoDerrota", panel, {0, 60}, {900, 40}, 30, "Los zombis han arrasado el huerto.");
        // The buttons run their actions long after this function has returned, so they hold an
        // engine reference to the screen and not the local one.
        const engine::Ref<Scr_PantallaDerrota> pantalla = &d;
        // Label and method travel together, so a button cannot end up with another one's action.
        const std::pair<const char*, void (Scr_PantallaDerrota::*)()> botones[] = {
            {"REINICIAR", &Scr_PantallaDerrota::ReiniciarPartida},
            {"MENÚ PRINCIPAL", &Scr_PantallaDerrota::VolverAlMenu}};
        // The buttons are centred at -170 and 170. At 300 wide they leave 40 units between them,
        // symmetrical about the middle.
        float x = -170;
        for (auto [etiqueta, accion] : botones) {
            // The object's name comes from the side it is on: negative x gives
            // "BotonDerrotaReiniciar", positive "BotonDerrotaMenu". A third button, at 510, would
            // repeat the second name.
            BotonCentrado(std::string("BotonDerrota") + (x < 0 ? "Reiniciar" : "Menu"), panel, {x, -60},
                          {300, 72}, etiqueta, Llamar(pantalla, accion));
            x += 340;
        }
        // A child of the canvas and not of the panel, so it can cover the panel and does not
        // vanish with it.
        d.imagenFadeNegro = &Capa("FadeNegro", lienzo).addComponent<engine::Image>();
        d.imagenFadeNegro->color = engine::Color::black();
        d.fuenteAudio = &d.gameObject().addComponent<engine::AudioSource>();
        d.fuenteAudio->playOnAwake = false;
        d.sonidoDerrota = engine::AudioLibrary::clip("derrota");
    });
}

void AgregarMenuPausa(engine::GameObject& lienzo) {
    ConReferencias<MenuEscape>("MenuPausa", [&](MenuEscape& p) {
        engine::GameObject& panel = Pantalla("PanelPausa", lienzo, kVelo);
        p.panelMenu = &panel;
        // The pause menu is the one panel hidden by hand here, so the match does not begin behind
        // it. Its component sits outside the panel and stays active to open it.
        panel.setActive(false);
        Rotulo("TituloPausa", panel, {0, 175}, {600, 90}, 72, "PAUSA");
        p.labelPlayerName = &Rotulo("NombreJugadorPausa", panel, {0, 112}, {600, 40}, 28);
        p.fuenteAudio = &p.gameObject().addComponent<engine::AudioSource>();
        p.fuenteAudio->playOnAwake = false;
        p.sonidoPausa = engine::AudioLibrary::clip("pausa");
        const engine::Ref<MenuEscape> menu = &p;
        // Each row holds the end of the object's name, the label and the method. The order of the
        // rows is the order on screen, from top to bottom.
        const std::tuple<const char*, const char*, void (MenuEscape::*)()> botones[] = {
            {"Reanudar", "REANUDAR", &MenuEscape::ReanudarJuego},
            {"Reiniciar", "REINICIAR", &MenuEscape::ReiniciarJuego},
            {"MenuPrincipal", "MENÚ PRINCIPAL", &MenuEscape::VolverAlMenuPrincipal},
            {"Salir", "SALIR DEL JUEGO", &MenuEscape::SalirDelJuego},
        };
        // The centres fall at 35, -49, -133 and -217. Buttons 64 high in steps of 84 leave 20
        // units between them.
        float y = 35;
        for (auto [nombre, etiqueta, accion] : botones) {
            BotonCentrado(std::string("Boton") + nombre, panel, {0, y}, {320, 64}, etiqueta,
                          Llamar(menu, accion));
            y -= 84;
        }
    });
}

// The wave HUD: the wave's label and live count, or the rest's countdown, at the top; the banners and the
// indicators above the crosshair; the time-attack clock under the label. Each indicator carries its own
// words, as the HUD only shows and hides it.
Scr_WaveUI& AgregarHudDeOleadas(engine::GameObject& lienzo) {
    return ConReferencias<Scr_WaveUI>("WaveUI", [&](Scr_WaveUI& h) {
        engine::GameObject& oleada =
            Placa("GrupoOleada", lienzo, {0, 305}, {320, 96}, kFondoHud).gameObject();
        h.grupoOleada = &oleada;
        h.textoOleada = &Rotulo("TextoOleada", oleada, {0, 18}, {320, 52}, 42);
        Rotulo("EtiquetaZombies", oleada, {-30, -26}, {180, 36}, 24, "Zombis:");
        // The count is a text apart from its fixed label, so an update rewrites the number alone.
        h.textoZombies = &Rotulo("TextoZombies", oleada, {70, -26}, {80, 36}, 28);
        // Same place and size as the wave's group: the two are meant to alternate, and the rest's
        // countdown takes over the spot of the wave's label.
        engine::GameObject& descanso = Placa("Descanso", lienzo, {0, 305}, {320, 96}, kFondoHud).gameObject();
        h.grupoDescanso = &descanso;
        Rotulo("EtiquetaDescanso", descanso, {0, 24}, {320, 36}, 24, "Siguiente oleada");
        h.textoCuentaAtras = &Rotulo("CuentaAtras", descanso, {0, -16}, {320, 52}, 46);
        // Its top edge is at 256 and the lower edge of the groups above at 257, so the clock fits
        // right under either of them.
        engine::GameObject& reloj =
            Placa("Contrarreloj", lienzo, {0, 228}, {180, 56}, kFondoHud).gameObject();
        h.grupoContrarreloj = &reloj;
        h.textoContrarreloj = &Rotulo("TextoContrarreloj", reloj, {0, 0}, {180, 56}, 40);
        h.textoIndicadorOleada = &Rotulo("BannerOleada", lienzo, {0, 130}, {700, 80}, 64);
        h.textoIndicadorEspecial = &Rotulo("BannerEspecial", lienzo, {0, 72}, {900, 52}, 40);
        h.textoIndicadorEspecial->color = {1, 0.6f, 0.15f, 1};
        // All five indicators share this place and size, so only one should be visible at a time.
        // The text's object takes the indicator's name with "Texto" in front, and the returned
        // reference is what the HUD stores.
        const auto indicador = [&](const char* nombre, const char* texto, engine::Color color) {
            engine::GameObject& o = Placa(nombre, lienzo, {0, 210}, {640, 70}, kFondoHud).gameObject();
            Rotulo(std::string("Texto") + nombre, o, {0, 0}, {640, 70}, 38, texto).color = color;
            return engine::Ref<engine::GameObject>(&o);
        };
        const engine::Color blanco = engine::Color::white(), oro{1, 0.85f, 0.2f, 1};
        h.indicadorInicio = indicador("IndicadorInicio", "¡Defiende los huertos!", blanco);
        h.indicadorLapidas = indicador("IndicadorLapidas", "¡Se alzan las lápidas!", {0.8f, 0.8f, 1, 1});
        h.indicadorFin = indicador("IndicadorFin", "Oleada superada", blanco);
        h.indicadorOleadaPerfecta = indicador("IndicadorPerfecta", "¡Oleada perfecta!", oro);
        h.indicadorPartidaCompletada = indicador("IndicadorCompletada", "¡Todas las oleadas superadas!", oro);
        h.sonidoTick = engine::AudioLibrary::clip("tick_descanso");
        // Copies handles that were assigned above, so it has to come after the groups and the
        // zombie count have been created.
        h.elementosUIDerrota = {&h.textoZombies->gameObject(), h.grupoOleada, h.grupoDescanso,
                                h.grupoContrarreloj};
    });
}

}  // namespace

// The canvas received has to have its rectangle already, as everything for the HUD is placed
// against it.
void AgregarPantallasDePartida(engine::RectTransform& canvas) {
    engine::GameObject* lienzo = &canvas.gameObject();
    Scr_WaveUI& hud = AgregarHudDeOleadas(*lienzo);

    // A separate canvas puts the full screens over the HUD through its order, whatever is added to
    // the HUD's canvas later.
    engine::GameObject& pantallas =
        LienzoEncima(canvas, "CanvasPantallas", kOrdenLienzoPantallas).gameObject();
    // The order of these calls is also the stacking order on the shared canvas: a later screen
    // draws over an earlier one, so the pause menu ends up on top.
    AgregarPantallaKO(pantallas);
    Scr_PantallaResultados& resultados = AgregarPantallaResultados(pantallas);
    AgregarPantallaDerrota(pantallas);
    AgregarMenuPausa(pantallas);

    engine::GameObject& zona = engine::GameObject::create("ZonaObjetivo");
    zona.transform().setPosition(kCentroZonaObjetivo);
    engine::BoxCollider& caja = zona.addComponent<engine::BoxCollider>();
    // The map's marker takes its measures from this size, so a larger zone gets a larger pad and
    // its posts move out to the new corners.
    caja.setSize({6, 4, 6});
    // A trigger reports what enters it without blocking the way, so the player can run into the
    // zone.
    caja.isTrigger = true;
    ConReferencias<Scr_EventoPostOleadas>("EventoPostOleadas", [&](Scr_EventoPostOleadas& e) {
        // Goes on the HUD's canvas, below the full screens, so the results cover it. It occupies
        // nearly the same spot as the wave and rest groups.
        engine::Image& contador = Placa("ContadorPostOleadas", *lienzo, {0, 300}, {220, 100}, kFondoHud);
        e.contenedorContador = &contador.gameObject();
        e.textoContador = &Rotulo("TextoContadorPostOleadas", contador.gameObject(), {0, 0}, {220, 100}, 64);
        // Its top edge is at 243 and the counter's lower edge at 250, so both can be read together
        // while the countdown runs.
        engine::Image& instrucciones =
            Placa("InstruccionesPostOleadas", *lienzo, {0, 215}, {820, 56}, kFondoHud);
        e.contenedorInstrucciones = &instrucciones.gameObject();
        e.textoInstrucciones =
            &Rotulo("TextoInstruccionesPostOleadas", instrucciones.gameObject(), {0, 0}, {820, 56}, 28,
                    "¡Corre a la zona marcada antes de que acabe la cuenta!");
        e.zonaObjetivo = &caja;
        // The borrowed structure marker shows the zone's own icon, not a structure's.
        e.iconoZonaObjetivo = engine::UiAssets::addSprite("IconoZonaObjetivo", 32, 32);
        e.pantallaResultados = &resultados;
        // Both groups sit where the event's counter appears and would show through it, so the
        // event is given them to hide.
        e.uisAdicionalesAOcultar = {hud.grupoOleada, hud.grupoDescanso};
        e.sonidoTickContador = engine::AudioLibrary::clip("tick_post_oleadas");
    });
}

}  // namespace content
