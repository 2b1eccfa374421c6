#include "content/scenes/pantallas_de_partida.h"

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "match/Scr_EventoPostOleadas.h"
#include "match/Scr_PantallaDerrota.h"
#include "match/Scr_PantallaKO.h"
#include "match/Scr_PantallaResultados.h"
#include "match/Scr_WaveUI.h"

namespace content {
namespace {
engine::GameObject& Elemento(const std::string& nombre, engine::RectTransform& padre) {
    engine::GameObject& o = engine::GameObject::create(nombre);
    o.transform().setParent(&padre.transform(), false);
    engine::ensureRectTransform(o);
    return o;
}

engine::Text& Texto(const std::string& nombre, engine::RectTransform& padre) {
    return Elemento(nombre, padre).addComponent<engine::Text>();
}

// The screen's references are editor data: set before it wakes.
template <class T, class F>
T& Pantalla(const std::string& nombre, F configurar) {
    engine::GameObject& o = engine::GameObject::create(nombre);
    o.setActive(false);
    T& c = o.addComponent<T>();
    configurar(c);
    o.setActive(true);
    return c;
}
}  // namespace

void AgregarPantallasDePartida(engine::RectTransform& canvas) {
    Scr_WaveUI& hud = Pantalla<Scr_WaveUI>("WaveUI", [&](Scr_WaveUI& h) {
        h.grupoDescanso = &Elemento("Descanso", canvas);
        h.textoCuentaAtras = &Texto("CuentaAtras", canvas);
        h.grupoOleada = &Elemento("GrupoOleada", canvas);
        h.textoOleada = &Texto("TextoOleada", canvas);
        h.textoZombies = &Texto("TextoZombies", canvas);
        h.indicadorInicio = &Elemento("IndicadorInicio", canvas);
        h.indicadorFin = &Elemento("IndicadorFin", canvas);
        h.indicadorOleadaPerfecta = &Elemento("IndicadorPerfecta", canvas);
        h.indicadorPartidaCompletada = &Elemento("IndicadorCompletada", canvas);
        h.textoIndicadorOleada = &Texto("BannerOleada", canvas);
        h.textoIndicadorEspecial = &Texto("BannerEspecial", canvas);
        h.grupoContrarreloj = &Elemento("Contrarreloj", canvas);
        h.textoContrarreloj = &Texto("TextoContrarreloj", canvas);
        h.sonidoTick = engine::AudioClip::create("tick_descanso", 0.2f);
        h.elementosUIDerrota = {&h.textoZombies->gameObject()};
    });

    Pantalla<Scr_PantallaDerrota>("PantallaDerrota", [&](Scr_PantallaDerrota& d) {
        d.panelDerrota = &Elemento("PanelDerrota", canvas);
        d.imagenFadeNegro = &Elemento("FadeNegro", canvas).addComponent<engine::Image>();
        d.imagenFadeNegro->color = engine::Color::black();
        d.fuenteAudio = &d.gameObject().addComponent<engine::AudioSource>();
        d.fuenteAudio->playOnAwake = false;
        d.sonidoDerrota = engine::AudioClip::create("derrota", 2);
    });

    Pantalla<Scr_PantallaKO>("PantallaKO", [&](Scr_PantallaKO& k) {
        k.panelKO = &Elemento("PanelKO", canvas);
        k.textoCountdown = &Texto("CuentaKO", canvas);
        k.textoAutorevivirCantidad = &Texto("CantidadAutorevivir", canvas);
        k.textoRestantes = &Texto("RevividasRestantes", canvas);
        k.botonAutorevivir = &Elemento("BotonAutorevivir", canvas).addComponent<engine::Button>();
    });

    Scr_PantallaResultados& resultados = Pantalla<Scr_PantallaResultados>("PantallaResultados", [&](auto& r) {
        r.contenedorUI = &Elemento("ContenedorResultados", canvas);
        r.victoriaGO = &Elemento("Victoria", canvas);
        r.derrotaGO = &Elemento("DerrotaResultados", canvas);
        r.textoOleadas = &Texto("OleadasSuperadas", canvas);
        r.nombreEscenaSiguiente = "MenuPrincipal";
    });

    engine::GameObject& zona = engine::GameObject::create("ZonaObjetivo");
    zona.transform().setPosition(kCentroZonaObjetivo);
    engine::BoxCollider& caja = zona.addComponent<engine::BoxCollider>();
    caja.setSize({6, 4, 6});
    caja.isTrigger = true;
    Pantalla<Scr_EventoPostOleadas>("EventoPostOleadas", [&](Scr_EventoPostOleadas& e) {
        e.contenedorContador = &Elemento("ContadorPostOleadas", canvas);
        e.textoContador = &Texto("TextoContadorPostOleadas", canvas);
        e.contenedorInstrucciones = &Elemento("InstruccionesPostOleadas", canvas);
        e.zonaObjetivo = &caja;
        e.pantallaResultados = &resultados;
        e.uisAdicionalesAOcultar = {hud.grupoOleada, &hud.textoZombies->gameObject()};
        e.sonidoTickContador = engine::AudioClip::create("tick_post_oleadas", 0.1f);
    });
}

}  // namespace content
