#include "content/scenes/pantallas_de_partida.h"

#include <string>

#include "content/scenes/construccion_ui.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_library.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "frontend/MenuEscape.h"
#include "match/Scr_EventoPostOleadas.h"
#include "match/Scr_PantallaDerrota.h"
#include "match/Scr_PantallaKO.h"
#include "match/Scr_PantallaResultados.h"
#include "match/Scr_WaveUI.h"

namespace content {

void AgregarPantallasDePartida(engine::RectTransform& canvas) {
    engine::GameObject* lienzo = &canvas.gameObject();
    Scr_WaveUI& hud = ConReferencias<Scr_WaveUI>("WaveUI", [&](Scr_WaveUI& h) {
        h.grupoDescanso = &Elemento("Descanso", lienzo);
        h.textoCuentaAtras = &Texto("CuentaAtras", lienzo);
        h.grupoOleada = &Elemento("GrupoOleada", lienzo);
        h.textoOleada = &Texto("TextoOleada", lienzo);
        h.textoZombies = &Texto("TextoZombies", lienzo);
        h.indicadorInicio = &Elemento("IndicadorInicio", lienzo);
        h.indicadorFin = &Elemento("IndicadorFin", lienzo);
        h.indicadorOleadaPerfecta = &Elemento("IndicadorPerfecta", lienzo);
        h.indicadorPartidaCompletada = &Elemento("IndicadorCompletada", lienzo);
        h.textoIndicadorOleada = &Texto("BannerOleada", lienzo);
        h.textoIndicadorEspecial = &Texto("BannerEspecial", lienzo);
        h.grupoContrarreloj = &Elemento("Contrarreloj", lienzo);
        h.textoContrarreloj = &Texto("TextoContrarreloj", lienzo);
        h.sonidoTick = engine::AudioLibrary::clip("tick_descanso");
        h.elementosUIDerrota = {&h.textoZombies->gameObject()};
    });

    ConReferencias<Scr_PantallaDerrota>("PantallaDerrota", [&](Scr_PantallaDerrota& d) {
        d.panelDerrota = &Elemento("PanelDerrota", lienzo);
        d.imagenFadeNegro = &Elemento("FadeNegro", lienzo).addComponent<engine::Image>();
        d.imagenFadeNegro->color = engine::Color::black();
        d.fuenteAudio = &d.gameObject().addComponent<engine::AudioSource>();
        d.fuenteAudio->playOnAwake = false;
        d.sonidoDerrota = engine::AudioLibrary::clip("derrota");
    });

    ConReferencias<Scr_PantallaKO>("PantallaKO", [&](Scr_PantallaKO& k) {
        k.panelKO = &Elemento("PanelKO", lienzo);
        k.textoCountdown = &Texto("CuentaKO", lienzo);
        k.textoAutorevivirCantidad = &Texto("CantidadAutorevivir", lienzo);
        k.textoRestantes = &Texto("RevividasRestantes", lienzo);
        k.botonAutorevivir = &Elemento("BotonAutorevivir", lienzo).addComponent<engine::Button>();
    });

    Scr_PantallaResultados& resultados =
        ConReferencias<Scr_PantallaResultados>("PantallaResultados", [&](auto& r) {
            r.contenedorUI = &Elemento("ContenedorResultados", lienzo);
            r.victoriaGO = &Elemento("Victoria", lienzo);
            r.derrotaGO = &Elemento("DerrotaResultados", lienzo);
            r.textoOleadas = &Texto("OleadasSuperadas", lienzo);
            r.nombreEscenaSiguiente = "MenuPrincipal";
        });

    ConReferencias<MenuEscape>("MenuPausa", [&](MenuEscape& p) {
        p.panelMenu = &Elemento("PanelPausa", lienzo);
        p.panelMenu->setActive(false);
        p.labelPlayerName = &Texto("NombreJugadorPausa", p.panelMenu.get());
        p.fuenteAudio = &p.gameObject().addComponent<engine::AudioSource>();
        p.fuenteAudio->playOnAwake = false;
        p.sonidoPausa = engine::AudioLibrary::clip("pausa");
        const engine::Ref<MenuEscape> menu = &p;
        const std::pair<const char*, void (MenuEscape::*)()> botones[] = {
            {"Reanudar", &MenuEscape::ReanudarJuego},
            {"Reiniciar", &MenuEscape::ReiniciarJuego},
            {"MenuPrincipal", &MenuEscape::VolverAlMenuPrincipal},
            {"Salir", &MenuEscape::SalirDelJuego},
        };
        float y = 420;
        for (auto [nombre, accion] : botones) {
            Boton(std::string("Boton") + nombre, *p.panelMenu, {0.5f, 0}, {0, y}, {260, 56}, nombre,
                  Llamar(menu, accion));
            y -= 80;
        }
    });

    engine::GameObject& zona = engine::GameObject::create("ZonaObjetivo");
    zona.transform().setPosition(kCentroZonaObjetivo);
    engine::BoxCollider& caja = zona.addComponent<engine::BoxCollider>();
    caja.setSize({6, 4, 6});
    caja.isTrigger = true;
    ConReferencias<Scr_EventoPostOleadas>("EventoPostOleadas", [&](Scr_EventoPostOleadas& e) {
        e.contenedorContador = &Elemento("ContadorPostOleadas", lienzo);
        e.textoContador = &Texto("TextoContadorPostOleadas", lienzo);
        e.contenedorInstrucciones = &Elemento("InstruccionesPostOleadas", lienzo);
        e.zonaObjetivo = &caja;
        e.pantallaResultados = &resultados;
        e.uisAdicionalesAOcultar = {hud.grupoOleada, &hud.textoZombies->gameObject()};
        e.sonidoTickContador = engine::AudioLibrary::clip("tick_post_oleadas");
    });
}

}  // namespace content
