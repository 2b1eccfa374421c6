/*
 * Runs a timed challenge once every wave is done, from the optional start delay to the results
 * screen. The wave manager's event leads to ProgramarInicio, which starts RutinaEvento at once or
 * after the delay. That routine finds the player, brings in the UI, turns on the zone's pull and
 * the NPC drip, and counts down frame by frame. FinalizarEvento then undoes the pull and the drip,
 * locks the player and hands the result to SecuenciaFinal for the camera, the coins and the
 * results. The UI helpers at the end depend on the rest scale and position saved in start().
 */
#include "match/Scr_EventoPostOleadas.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ai/Scr_BasicNPC.h"
#include "combat/Scr_Abilities.h"
#include "combat/Scr_CameraThirdPerson.h"
#include "combat/Scr_PlayerMovement.h"
#include "combat/Scr_PlayerStats.h"
#include "combat/Scr_SpawnIndicator.h"
#include "combat/Scr_WeaponController.h"
#include "data/IMusicaPostEvento.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/math/rotation.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "match/CaidaConRebotes.h"
#include "match/EstructuraSalud.h"
#include "match/Scr_NPCSpawner.h"
#include "match/Scr_PantallaResultados.h"
#include "match/Scr_PlayerCoins.h"
#include "match/Scr_WaveManager.h"

namespace {
// Adds a CanvasGroup when the object has none, so the fades below work on UI objects that were set
// up without one.
engine::CanvasGroup& grupoDe(engine::GameObject& o) {
    if (engine::CanvasGroup* g = o.getComponent<engine::CanvasGroup>()) return *g;
    return o.addComponent<engine::CanvasGroup>();
}

// Overwrites the target even when nothing was found, so a reference left from an earlier player is
// cleared rather than kept. A missing component is only logged, which is why later uses test each
// reference.
template <class T>
void resolver(engine::Ref<T>& destino, T* encontrado, const char* nombre) {
    destino = encontrado;
    if (!encontrado)
        engine::Log::warning(std::string("[Scr_EventoPostOleadas] No se encontró ") + nombre +
                             " en el jugador.");
}

// Rounds up, so a second stays on screen until it has fully passed: 29.98 shows 30, 0.01 shows 1,
// and zero or a negative remainder shows 0.
int segundoMostrado(float restante) { return static_cast<int>(std::ceil(std::max(restante, 0.0f))); }
}  // namespace

void Scr_EventoPostOleadas::awake() {
    if (!waveManager) waveManager = engine::findFirst<Scr_WaveManager>();
    if (!spawner) spawner = engine::findFirst<Scr_NPCSpawner>();
}

// The rest scale and position must be read here, before any tween moves the objects, because the
// entrance animations use them as their end values.
void Scr_EventoPostOleadas::start() {
    if (engine::GameObject* c = contenedorContador.get()) {
        escalaReposoContador_ = c->transform().localScale();
        c->setActive(false);
    }
    if (engine::GameObject* i = contenedorInstrucciones.get()) {
        posicionReposoInstrucciones_ = i->transform().localPosition();
        i->setActive(false);
    }
    if (engine::GameObject* cam = camaraResultadoVCam.get()) cam->setActive(false);
    if (Scr_WaveManager* wm = waveManager.get())
        subCompletadas_ = wm->OnTodasLasOleadasCompletadas.add([this](int n) { ProgramarInicio(n); });
}

// The attraction zone is static state shared by all Scr_BasicNPC, so it would outlive this
// component if it were not cleared here. The tweens are killed because they act on UI objects that
// may remain after this one.
void Scr_EventoPostOleadas::onDestroy() {
    if (Scr_WaveManager* wm = waveManager.get()) wm->OnTodasLasOleadasCompletadas.remove(subCompletadas_);
    Scr_BasicNPC::ClearZonaAtraccion();
    for (engine::GameObject* o : {contenedorContador.get(), contenedorInstrucciones.get()})
        if (o) engine::tween::kill(o->transform());
    for (const engine::Ref<engine::GameObject>& r : uisAdicionalesAOcultar)
        if (engine::GameObject* o = r.get()) engine::tween::kill(o->transform());
}

// With a delay, rutinaEvento stays unset until RutinaInicioRetrasado has finished waiting; with a
// delay of zero or less the event starts in this same call.
void Scr_EventoPostOleadas::ProgramarInicio(int waveCountFinal) {
    oleadasSuperadas = waveCountFinal;
    if (retrasoInicio > 0)
        startRoutine(RutinaInicioRetrasado());
    else
        rutinaEvento = startRoutine(RutinaEvento());
}

engine::Routine Scr_EventoPostOleadas::RutinaInicioRetrasado() {
    co_await engine::wait::seconds(retrasoInicio);
    rutinaEvento = startRoutine(RutinaEvento());
}

// Called when the event begins, not in awake(), so it takes the player that exists at that moment.
// Without a player only jugador is cleared, and JugadorEnZona then returns false.
void Scr_EventoPostOleadas::ResolverJugador() {
    engine::GameObject* p = engine::Engine::get().findWithTag("Player");
    jugador = p ? &p->transform() : nullptr;
    if (!p) return;
    resolver(playerStats, p->getComponent<Scr_PlayerStats>(), "Scr_PlayerStats");
    resolver(camaraJugador, p->getComponentInChildren<Scr_CameraThirdPerson>(true), "Scr_CameraThirdPerson");
    resolver(movimientoJugador, p->getComponent<Scr_PlayerMovement>(), "Scr_PlayerMovement");
    resolver(habilidadesJugador, p->getComponent<Scr_Abilities>(), "Scr_Abilities");
    resolver(armaJugador, p->getComponentInChildren<Scr_WeaponController>(true), "Scr_WeaponController");
}

// Being in the zone early does not end the event: the position is tested once, after the countdown
// has run out.
engine::Routine Scr_EventoPostOleadas::RutinaEvento() {
    ResolverJugador();
    MostrarContadorConBeat();
    SoltarInstrucciones();
    OnEventoIniciado.raise();
    ColocarIndicadorZona();
    if (engine::Collider* z = zonaObjetivo.get()) Scr_BasicNPC::SetZonaAtraccion(&z->transform());
    // IniciarGoteo also sets the spawner's wave type to Normal, so the dripped NPCs get no special
    // wave modifiers.
    if (Scr_NPCSpawner* sp = spawner.get(); sp && activarGoteoZombies) sp->IniciarGoteo();

    float restante = duracionContador;
    // No displayed second is negative, so -1 makes the very first Tick count as a change and
    // sound.
    int ultimoSegundo = -1;
    while (restante > 0) {
        if (engine::Text* t = textoContador.get()) t->text = std::to_string(segundoMostrado(restante));
        Tick(restante, ultimoSegundo);
        restante -= engine::Time::deltaTime();
        co_await engine::wait::nextFrame();
    }
    if (engine::Text* t = textoContador.get()) t->text = "0";
    // The loop leaves before showing zero, so this call gives the last tick. If duracionContador
    // is zero or less the loop is skipped and this is the only tick.
    Tick(0, ultimoSegundo);
    FinalizarEvento(JugadorEnZona());
}

// All structure indicators are hidden first, then one from that same pool is moved to the centre
// of the zone. When none is available the event goes on without a marker.
void Scr_EventoPostOleadas::ColocarIndicadorZona() {
    EstructuraSalud::OcultarTodosIndicadores();
    engine::Collider* z = zonaObjetivo.get();
    if (!z) return;
    Scr_SpawnIndicator* ind = EstructuraSalud::ObtenerIndicadorDisponible();
    indicadorZona = ind;
    if (ind) ind->Reubicar(z->bounds().center, iconoZonaObjetivo, colorZonaObjetivo, iconoFlechaZonaObjetivo);
}

bool Scr_EventoPostOleadas::JugadorEnZona() const {
    const engine::Collider* z = zonaObjetivo.get();
    const engine::Transform* j = jugador.get();
    return z && j && z->bounds().contains(j->position());
}

// Called every frame but acts only when the displayed second changes; ultimoSegundo belongs to the
// caller and carries that memory between frames. At 3.4 and 3.1 seconds left both show 4, so only
// the first of them can sound.
void Scr_EventoPostOleadas::Tick(float restante, int& ultimoSegundo) {
    const int s = segundoMostrado(restante);
    if (s == ultimoSegundo) return;
    ultimoSegundo = s;
    if (!sonidoTickContador) return;
    if (engine::AudioSource* a = audioSourceContador.get()) {
        a->playOneShot(sonidoTickContador, volumenTickContador);
        return;
    }
    // Without an own audio source the clip plays at the main camera, or at the world origin when
    // there is no camera.
    const engine::Camera* cam = engine::Camera::main();
    engine::AudioSource::playClipAtPoint(sonidoTickContador, cam ? cam->transform().position() : glm::vec3(0),
                                         volumenTickContador);
}

// Every reference is optional, so a missing part skips its own step and the ending still runs. The
// movement and ability locks carry the EventoPostOleada reason, and whoever lifts them must use
// the same one.
void Scr_EventoPostOleadas::FinalizarEvento(bool zonaAlcanzada) {
    if (Scr_CameraThirdPerson* c = camaraJugador.get()) c->ConfigurarMouse(false);
    if (Scr_PlayerMovement* m = movimientoJugador.get())
        m->bloqueoMovimiento.bloquear(MotivoDeBloqueo::EventoPostOleada);
    if (Scr_Abilities* h = habilidadesJugador.get())
        h->bloqueoHabilidades.bloquear(MotivoDeBloqueo::EventoPostOleada);
    if (Scr_WeaponController* w = armaJugador.get()) w->setEnabled(false);
    if (IMusicaPostEvento* m = musicManager.get()) m->FadeOutAudioPostEvento(duracionFadeOutAudio);
    if (Scr_NPCSpawner* sp = spawner.get()) {
        // The drip has to stop before the clean-up, or its next batch would put new NPCs into the
        // cleared field.
        sp->DetenerGoteo();
        sp->ForzarLimpiezaNPCs();
    }
    Scr_BasicNPC::ClearZonaAtraccion();
    for (engine::GameObject* o : {contenedorContador.get(), contenedorInstrucciones.get()})
        if (o) Ocultar(*o);
    if (Scr_SpawnIndicator* ind = indicadorZona.get()) ind->gameObject().setActive(false);
    (zonaAlcanzada ? OnZonaAlcanzada : OnTiempoAgotado).raise();
    // Listeners of the result event run before this sequence starts, thus before coins are added
    // or the camera changes.
    startRoutine(SecuenciaFinal(zonaAlcanzada));
}

engine::Routine Scr_EventoPostOleadas::SecuenciaFinal(bool zonaAlcanzada) {
    if (zonaAlcanzada) Scr_PlayerCoins::AddCoins(monedasVictoria);
    if (engine::GameObject* cam = camaraResultadoVCam.get()) cam->setActive(true);
    for (std::size_t i = 0; i < uisAdicionalesAOcultar.size(); ++i) {
        if (!uisAdicionalesAOcultar[i]) continue;
        // The delay follows the position in the list, and empty entries still take up their slot.
        // With 0.12 the entry at index 0 goes at once and the one at index 2 after 0.24 seconds.
        const float retraso = staggerUIsAdicionales * static_cast<float>(i);
        if (retraso > 0)
            invoke("OcultarUIAdicional" + std::to_string(i), retraso,
                   [this, e = uisAdicionalesAOcultar[i]] { CaerYDesvanecer(e); });
        else
            CaerYDesvanecer(uisAdicionalesAOcultar[i]);
    }
    // The extra UI leaves during this wait, not before it. With the defaults the results appear 3
    // + 2 = 5 seconds after the camera is switched on.
    const float espera = duracionMovimientoCamara + esperaTrasMovimientoCamara;
    if (espera > 0) co_await engine::wait::seconds(espera);
    if (Scr_PantallaResultados* r = pantallaResultados.get()) {
        // Without player stats the results are still shown, with 0 kills.
        const Scr_PlayerStats* s = playerStats.get();
        r->Mostrar(zonaAlcanzada, oleadasSuperadas, s ? s->killCount : 0);
    }
}

// ---- UI transitions ----

void Scr_EventoPostOleadas::MostrarContadorConBeat() {
    engine::GameObject* c = contenedorContador.get();
    if (!c) return;
    engine::Transform& t = c->transform();
    engine::tween::kill(t);
    c->setActive(true);
    engine::CanvasGroup& g = grupoDe(*c);
    engine::tween::kill(g);
    g.alpha = 0;
    // Starts larger than the rest scale, 1.6 times by default, and shrinks to it. OutBack passes
    // slightly beyond its goal before settling, which gives the beat.
    t.setLocalScale(escalaReposoContador_ * escalaInicialBeatContador);
    engine::tween::fadeTo(g, 1, duracionFadeContadorRapido).setEase(engine::Ease::OutCubic);
    engine::tween::scaleTo(t, escalaReposoContador_, duracionPunchContador).setEase(engine::Ease::OutBack);
}

void Scr_EventoPostOleadas::SoltarInstrucciones() {
    engine::GameObject* i = contenedorInstrucciones.get();
    if (!i) return;
    engine::tween::kill(i->transform());
    // The lambda may run after staggerUI seconds, so it fetches the container again instead of
    // keeping the pointer checked above.
    const auto soltar = [this] {
        engine::GameObject* o = contenedorInstrucciones.get();
        if (!o) return;
        o->setActive(true);
        grupoDe(*o).alpha = 1;
        const caida_con_rebotes::Parametros p{
            uisieteAlturaCaidaInicial, uisieteDropDuration,    uisieteRebote1Altura, uisieteRebote1Duracion,
            uisieteRebote2Altura,      uisieteRebote2Duracion, uisieteInclinacion1,  uisieteInclinacion2};
        // The transform is set as the sequence's target so that the kill calls on that transform
        // can find and stop it.
        caida_con_rebotes::Caida(o->transform(), posicionReposoInstrucciones_, p).setTarget(o->transform());
    };
    if (staggerUI > 0)
        invoke("SoltarInstrucciones", staggerUI, soltar);
    else
        soltar();
}

// Move, scale and fade are joined, so they run together and last duracionTransicionUI. The goals
// are relative to the current state: at y 100 with an offset of 40 the element ends at 140. It is
// deactivated only at the end, or the fade would not be seen.
void Scr_EventoPostOleadas::Ocultar(engine::GameObject& elemento) {
    engine::Transform& t = elemento.transform();
    engine::tween::kill(t);
    engine::CanvasGroup& g = grupoDe(elemento);
    const float d = duracionTransicionUI;
    engine::Sequence s = engine::tween::sequence();
    s.append(engine::tween::fadeTo(g, 0, d).setEase(engine::Ease::OutCubic));
    s.join(engine::tween::localMoveTo(t, t.localPosition() + glm::vec3(0, desplazamientoUI, 0), d)
               .setEase(engine::Ease::OutCubic));
    s.join(engine::tween::scaleTo(t, t.localScale() * escalaAparicionInicial, d)
               .setEase(engine::Ease::OutCubic));
    s.onComplete([o = engine::Ref<engine::GameObject>(elemento)] {
        if (engine::GameObject* e = o.get()) e->setActive(false);
    });
    s.setTarget(t);
}

// Dips a little, then rises while fading out. With rest y 100 and the defaults it goes to 85 and
// then to 160; the fade is joined to the second move, so the dip stays fully visible. An element
// that is already hidden is left alone.
void Scr_EventoPostOleadas::CaerYDesvanecer(engine::Ref<engine::GameObject> elemento) {
    engine::GameObject* o = elemento.get();
    if (!o || !o->activeInHierarchy()) return;
    engine::Transform& t = o->transform();
    engine::tween::kill(t);
    engine::CanvasGroup& g = grupoDe(*o);
    engine::tween::kill(g);
    g.alpha = 1;
    // Read after the kill, so no running tween can still shift the position that both moves are
    // measured from.
    const glm::vec3 reposo = t.localPosition();
    engine::Sequence s = engine::tween::sequence();
    s.append(engine::tween::localMoveTo(t, reposo - glm::vec3(0, desplazamientoBajadaUIsAdicionales, 0),
                                        duracionBajadaUIsAdicionales)
                 .setEase(engine::Ease::OutQuad));
    s.append(engine::tween::localMoveTo(t, reposo + glm::vec3(0, desplazamientoSubidaUIsAdicionales, 0),
                                        duracionSubidaUIsAdicionales)
                 .setEase(engine::Ease::InCubic));
    s.join(engine::tween::fadeTo(g, 0, duracionSubidaUIsAdicionales).setEase(engine::Ease::InCubic));
    s.onComplete([elemento] {
        if (engine::GameObject* e = elemento.get()) e->setActive(false);
    });
    s.setTarget(t);
}
