/*
 * Lets the player raise a structure by holding a key nearby, then shows its health and handles its
 * destruction. update runs the hold step until RutinaLevantar marks the structure as raised; the
 * bar drops in after a wait. RecibirDanio changes the health before the flash, the shake and
 * Destruir, which depend on the new value. The bar's animations share the rest position that start
 * records, so start must run before them. Wave events bounce the bar or close the match, and the
 * static methods work on the indicators of the enabled structures.
 */
#include "match/EstructuraSalud.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "ai/RegistrosNpc.h"
#include "combat/GameInput.h"
#include "combat/Scr_SpawnIndicator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/static_reset.h"
#include "engine/core/time.h"
#include "engine/math/rotation.h"
#include "engine/tween/ease.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "match/BarraDeSalud.h"
#include "match/IFuenteDeOleadas.h"
#include "match/SpawnComun.h"

namespace {
// Registered during static initialisation: these events and the list belong to the class, so they
// would otherwise outlive the objects they refer to.
const bool resetRegistered = engine::StaticReset::add([] {
    EstructuraSalud::OnEstructuraLevantada.clear();
    EstructuraSalud::OnAlgunaEstructuraDestruida.clear();
    EstructuraSalud::OnAlgunaEstructuraDaniada.clear();
    EstructuraSalud::instanciasActivas.clear();
});

// Raising waits this long before it counts; a fixed beat of the game, not an editor value.
constexpr float kEsperaLevantar = 2.0f;

}  // namespace

void EstructuraSalud::onEnable() {
    RegistrosNpc::RegisterStructure(*this);
    instanciasActivas.push_back(this);
}

// A disabled structure also leaves instanciasActivas, so the static indicator methods pass over it
// until it is enabled again.
void EstructuraSalud::onDisable() {
    RegistrosNpc::UnregisterStructure(*this);
    std::erase_if(instanciasActivas,
                  [this](const engine::Ref<EstructuraSalud>& r) { return r.get() == this; });
}

void EstructuraSalud::start() {
    saludActual = saludMaxima;
    if (engine::RectTransform* c = contenedorBarraPadre.get()) {
        // Read before any animation moves the bar, because the drop, the bounces and the shake all
        // return to this position.
        posicionReposoBarra = c->transform().localPosition();
        c->gameObject().setActive(false);
    }
    RefrescarBarra();

    // Without the flag or the icon indicador stays empty, which is why its later uses test it.
    if (activarIndicador && iconoSinLevantar)
        indicador = &spawn_comun::CrearIndicadorPersistente(
            "StructureIndicator", transform().position(), iconoSinLevantar, canvasIndicador.get(),
            spriteFlecha, alturaIndicador, tamanoIndicador, distanciaDesvanecer);

    BuscarJugador();
    // A failed first search waits a full interval before PasoMantener tries again.
    if (!jugador) temporizadorBusquedaJugador = intervaloBusquedaJugador;

    if (engine::GameObject* p = promptUI.get()) p->setActive(false);
    if (engine::RectTransform* c = contenedorPromptUI.get())
        posicionReposoPrompt = c->transform().localPosition();
    if (engine::Image* img = imagenCargaCircular.get()) img->setFillAmount(0);

    if (IFuenteDeOleadas* wm = IFuenteDeOleadas::Actual()) {
        subCompletadas_ =
            wm->EventoTodasLasOleadasCompletadas().add([this](int n) { ManejarPartidaCompletada(n); });
        subTerminada_ = wm->EventoOleadaTerminada().add([this] { ReproducirSoloRebote(); });
    }
}

void EstructuraSalud::onDestroy() {
    // The wave source is asked for again instead of being kept, as it may already be gone when
    // this object is destroyed.
    if (IFuenteDeOleadas* wm = IFuenteDeOleadas::Actual()) {
        wm->EventoTodasLasOleadasCompletadas().remove(subCompletadas_);
        wm->EventoOleadaTerminada().remove(subTerminada_);
    }
    // The flash and shake callbacks capture this object, so their tweens must not outlive it.
    secuenciaFlash.kill();
    tweenEntradaUI.kill();
    tweenShake.kill();
}

engine::Transform* EstructuraSalud::ObtenerTransform() { return &transform(); }

void EstructuraSalud::BuscarJugador() {
    engine::GameObject* p = engine::Engine::get().findWithTag("Player");
    jugador = p ? &p->transform() : nullptr;
}

void EstructuraSalud::update() {
    if (estructuraLevantada) return;
    PasoMantener();
}

// While there is no player this only counts down to the next search; a search that succeeds
// continues in the same frame. After that, holding the key inside the radius adds time, and any
// other frame drops what was gained.
void EstructuraSalud::PasoMantener() {
    if (!jugador) {
        temporizadorBusquedaJugador -= engine::Time::deltaTime();
        if (temporizadorBusquedaJugador > 0) return;
        temporizadorBusquedaJugador = intervaloBusquedaJugador;
        BuscarJugador();
        if (!jugador) return;
    }
    jugadorEnRadio = glm::distance(transform().position(), jugador->position()) <= radioActivacion;
    if (engine::GameObject* p = promptUI.get()) p->setActive(jugadorEnRadio);

    if (jugadorEnRadio && GameInput::GetKey(teclaActivacion)) {
        // Zero progress marks the first frame of a hold, so the looping sound starts once and not
        // on every frame.
        if (progresoPulsacion == 0) {
            if (engine::AudioSource* a = audioSource.get(); a && sonidoCarga) {
                a->clip = sonidoCarga;
                a->loop = true;
                a->play();
            }
        }
        progresoPulsacion += engine::Time::deltaTime();
        // With a hold of 2 seconds, 0.5 seconds held gives k = 0.25: a quarter of the circle, and
        // a shake of up to a quarter of its maximum.
        const float k = std::clamp(progresoPulsacion / tiempoMantener, 0.0f, 1.0f);
        if (engine::Image* img = imagenCargaCircular.get()) img->setFillAmount(k);
        if (engine::RectTransform* c = contenedorPromptUI.get()) {
            const glm::vec2 r = engine::Random::insideUnitCircle() * (k * intensidadShakeCargaMaxima);
            // The offset is added to the rest position and not to the current one, so the prompt
            // trembles without drifting away.
            c->transform().setLocalPosition(posicionReposoPrompt + glm::vec3(r.x, r.y, 0.0f));
        }
        // RutinaLevantar begins by setting estructuraLevantada, which makes update stop calling
        // this step.
        if (progresoPulsacion >= tiempoMantener) startRoutine(RutinaLevantar());
    } else if (progresoPulsacion > 0) {
        // Releasing the key or leaving the radius loses the whole charge; the next hold starts
        // from 0.
        ReiniciarCarga();
    }
}

void EstructuraSalud::DetenerSonidoCarga() {
    engine::AudioSource* a = audioSource.get();
    // The source is shared with the other sounds, so it is stopped only while it still holds the
    // charging clip.
    if (!a || !sonidoCarga || a->clip != sonidoCarga) return;
    a->stop();
    a->loop = false;
    a->clip = nullptr;
}

void EstructuraSalud::ReiniciarCarga() {
    progresoPulsacion = 0;
    DetenerSonidoCarga();
    if (engine::Image* img = imagenCargaCircular.get()) img->setFillAmount(0);
    if (engine::RectTransform* c = contenedorPromptUI.get())
        c->transform().setLocalPosition(posicionReposoPrompt);
}

// The sound and the activated objects come at once; the bar, the event, the new icon and the
// effect follow after the wait. Listeners of OnEstructuraLevantada therefore hear of it 2 seconds
// after estructuraLevantada is set.
engine::Routine EstructuraSalud::RutinaLevantar() {
    estructuraLevantada = true;
    ReiniciarCarga();
    if (engine::GameObject* p = promptUI.get()) p->setActive(false);
    Reproducir(sonidoActivacion);
    for (const auto& o : objetosAlActivar)
        if (engine::GameObject* g = o.get()) g->setActive(true);

    co_await engine::wait::seconds(kEsperaLevantar);

    if (contenedorBarraPadre) AnimacionEntradaBarra();
    OnEstructuraLevantada.raise();
    if (Scr_SpawnIndicator* ind = indicador.get(); ind && iconoLevantada) ind->CambiarSprite(iconoLevantada);
    if (vfxActivacion) startRoutine(barra_de_salud::EfectoTemporal(vfxActivacion, duracionVfxActivacion));
}

// The health is clamped, so 50 damage on 30 health leaves 0. Only an amount above 0 raises the
// damage event, while the flash, sound and shake follow a call with 0 too. estructuraDestruida
// keeps Destruir to a single run.
void EstructuraSalud::RecibirDanio(float cantidad) {
    saludActual = std::clamp(saludActual - cantidad, 0.0f, saludMaxima);
    if (cantidad > 0) OnAlgunaEstructuraDaniada.raise();
    if (barraRelleno) FlashBarra();
    if (audioSource && sonidoDanio) Reproducir(sonidoDanio);
    if (contenedorBarraPadre) ShakeBarra();
    if (saludActual <= 0 && !estructuraDestruida) Destruir();
}

void EstructuraSalud::Curar(float cantidad) {
    saludActual = std::clamp(saludActual + cantidad, 0.0f, saludMaxima);
    RefrescarBarra();
}

void EstructuraSalud::RefrescarBarra() {
    engine::Image* img = barraRelleno.get();
    if (!img) return;
    const float f = barra_de_salud::Fraccion(saludActual, saludMaxima);
    img->setFillAmount(f);
    // During a flash the colour belongs to the sequence; setting it here would cut into the white.
    // The fill is updated either way.
    if (!secuenciaFlash.isActive())
        img->color = barra_de_salud::ColorDeSalud(f, colorSaludAlta, colorSaludBaja);
}

void EstructuraSalud::FlashBarra() {
    // An earlier flash is ended first so that two sequences do not fight over the colour. The fill
    // must exist, which RecibirDanio checks before calling.
    secuenciaFlash.kill();
    engine::Image& img = *barraRelleno.get();
    const float f = barra_de_salud::Fraccion(saludActual, saludMaxima);
    img.setFillAmount(f);
    secuenciaFlash = barra_de_salud::Flash(
        img, *this, barra_de_salud::ColorDeSalud(f, colorSaludAlta, colorSaludBaja), duracionFlashDanio,
        duracionFadeVuelta,
        [this] {
            if (engine::Image* i = barraRelleno.get())
                i->setFillAmount(barra_de_salud::Fraccion(saludActual, saludMaxima));
        },
        [this] { secuenciaFlash = {}; });
}

void EstructuraSalud::ShakeBarra() {
    engine::Transform& c = contenedorBarraPadre->transform();
    tweenShake.kill();
    // A shake cut short can leave the bar off its place; starting from the rest position keeps
    // repeated hits from adding up their offsets.
    c.setLocalPosition(posicionReposoBarra);
    tweenShake =
        engine::tween::shakePosition(c, duracionShake, intensidadShake, 10, 90.0f, true).onComplete([this] {
            if (engine::RectTransform* r = contenedorBarraPadre.get())
                r->transform().setLocalPosition(posicionReposoBarra);
        });
}

void EstructuraSalud::AgregarRebotes(engine::Sequence& s) {
    caida_con_rebotes::AgregarRebotes(s, contenedorBarraPadre->transform(), posicionReposoBarra,
                                      ParametrosCaida());
}

void EstructuraSalud::AnimacionEntradaBarra() {
    engine::RectTransform& r = *contenedorBarraPadre.get();
    // A bounce may still be running on the same transform, and both would write its position.
    tweenEntradaUI.kill();
    r.gameObject().setActive(true);
    engine::Sequence s = caida_con_rebotes::Caida(r.transform(), posicionReposoBarra, ParametrosCaida());
    s.setTarget(*this);
    tweenEntradaUI = s;
}

// Runs when a wave ends, and only for a raised structure with a bar.
void EstructuraSalud::ReproducirSoloRebote() {
    if (!contenedorBarraPadre || !estructuraLevantada) return;
    engine::Transform& c = contenedorBarraPadre->transform();
    tweenEntradaUI.kill();
    // The animation just killed may have stopped in mid-air or tilted, and the bounces expect an
    // upright bar at rest.
    c.setLocalPosition(posicionReposoBarra);
    c.setLocalRotation(glm::quat(1, 0, 0, 0));
    engine::Sequence s = engine::tween::sequence();
    AgregarRebotes(s);
    s.setTarget(*this);
    tweenEntradaUI = s;
}

void EstructuraSalud::Destruir() {
    // Set before the event is raised, so a listener that deals more damage cannot enter Destruir
    // again.
    estructuraDestruida = true;
    engine::Log::info("[EstructuraSalud] " + gameObject().name + " fue destruida");
    Reproducir(sonidoDestruccion);
    if (engine::GameObject* o = objetoAlDestruir.get()) o->setActive(false);
    OnAlgunaEstructuraDestruida.raise();
    if (Scr_SpawnIndicator* ind = indicador.get()) ind->FadeYDestruir(1.0f);
    if (vfxDestruccion) startRoutine(barra_de_salud::EfectoTemporal(vfxDestruccion, duracionVfxDestruccion));
}

// The structure turns neutral and leaves the registry without being disabled. onDisable will
// unregister it once more later, and enabling it again would register it anew.
void EstructuraSalud::ManejarPartidaCompletada(int oleadas) {
    (void)oleadas;
    for (const auto& o : objetosPartidaCompletada)
        if (engine::GameObject* g = o.get()) g->setActive(false);
    Reproducir(sonidoPartidaCompletada);
    estructuraClass = NPC_Class::Neutro;
    // A won match leaves nothing for the enemies still about; the structure stays listed for the screens.
    RegistrosNpc::UnregisterStructure(*this);
}

void EstructuraSalud::Reproducir(const engine::AudioClipPtr& clip) {
    // A missing source or clip plays nothing, so callers can pass optional sounds untested.
    if (engine::AudioSource* a = audioSource.get(); a && clip) a->playOneShot(clip);
}

void EstructuraSalud::OcultarTodosIndicadores() {
    for (const auto& e : instanciasActivas)
        if (EstructuraSalud* s = e.get())
            if (Scr_SpawnIndicator* ind = s->indicador.get()) {
                // The images hang under the shared canvas, not under the indicator's object.
                ind->SetVisibleInmediato(false);
                ind->gameObject().setActive(false);
            }
}

void EstructuraSalud::MostrarTodosIndicadores() {
    for (const auto& e : instanciasActivas)
        if (EstructuraSalud* s = e.get(); s && !s->estructuraLevantada)
            if (Scr_SpawnIndicator* ind = s->indicador.get()) {
                // The reverse of the hiding order: the object is activated first, then its images
                // are shown. Raised structures are left out, so their hidden indicators stay
                // hidden.
                ind->gameObject().setActive(true);
                ind->SetVisibleInmediato(true);
            }
}

// Gives the first indicator in the order the structures were enabled, whether it is shown or
// hidden, and null when none has one.
Scr_SpawnIndicator* EstructuraSalud::ObtenerIndicadorDisponible() {
    for (const auto& e : instanciasActivas)
        if (EstructuraSalud* s = e.get())
            if (Scr_SpawnIndicator* ind = s->indicador.get()) return ind;
    return nullptr;
}
