/*
 * Runs a structure that releases NPCs in batches for a limited life. Iniciar resets the state and
 * starts CicloDeVida, which waits, starts BucleSpawn beside itself and counts down the life; the
 * structure ends by expiry there or earlier through DestruirPorDanio. Both coroutines watch
 * estructuraActiva, so clearing it ends spawning. The count invocadosActuales limits how many NPCs
 * live at once: SpawnUno raises it and each NPC's death event lowers it. Each NPC is also
 * registered with the scene's Scr_NPCSpawner for the wave count.
 */
#include "match/Scr_EstructuraSpawner.h"

#include <algorithm>

#include "ai/Scr_BasicNPC.h"
#include "combat/Scr_SpawnIndicator.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"
#include "match/Scr_NPCSpawner.h"
#include "match/SpawnComun.h"

void Scr_EstructuraSpawner::awake() {
    // Only references left unset are filled in, so assigned ones keep priority.
    if (!puntoSpawn) puntoSpawn = &transform();
    if (!animatorEstructura) animatorEstructura = getComponentInChildren<engine::Animator>(true);
    if (!audioSourceEstructura) audioSourceEstructura = getComponent<engine::AudioSource>();
    BuscarSpawner();
    if (!npcSpawner)
        engine::Log::warning(
            "[" + gameObject().name +
            "] No se encontró Scr_NPCSpawner en la escena todavía. Se reintentará antes de cada "
            "spawn para no perder el conteo de la oleada.");
}

void Scr_EstructuraSpawner::start() {
    saludActual = saludMaxima;
    if (activarAlIniciarEscena && !iniciando_) Iniciar();
}

// Hiding this object also leads here, so its coroutines and any indicator still held end with it.
void Scr_EstructuraSpawner::onDisable() {
    DetenerRutinas();
    if (Scr_SpawnIndicator* ind = indicador.get()) engine::destroy(ind->gameObject());
    indicador = nullptr;
}

void Scr_EstructuraSpawner::BuscarSpawner() { npcSpawner = engine::findFirst<Scr_NPCSpawner>(); }

engine::GameObject& Scr_EstructuraSpawner::RaizVisual() const {
    if (engine::GameObject* r = raizVisual.get()) return *r;
    return gameObject();
}

engine::Transform* Scr_EstructuraSpawner::ObtenerTransform() { return &transform(); }

void Scr_EstructuraSpawner::DetenerRutinas() {
    stopRoutine(cicloVida_);
    stopRoutine(bucleSpawn_);
}

void Scr_EstructuraSpawner::SoltarNPCs() {
    // Both lists are filled together in SpawnUno, so one index pairs an NPC with its subscription.
    // NPCs already gone read as null and are skipped; living ones stay in the scene.
    for (std::size_t i = 0; i < npcsGenerados.size(); ++i)
        if (Scr_BasicNPC* n = npcsGenerados[i].get()) n->OnDeath.remove(subsNPCs_[i]);
    npcsGenerados.clear();
    subsNPCs_.clear();
}

void Scr_EstructuraSpawner::Iniciar() {
    // Blocks a nested call, such as one from start while RaizVisual is being enabled below.
    if (iniciando_) return;
    iniciando_ = true;
    DetenerRutinas();
    invocadosActuales = 0;
    estructuraActiva = true;
    destruidaPorDanio = false;
    saludActual = saludMaxima;
    // NPCs of an earlier run are let go, so their deaths cannot lower the count that has just
    // restarted at zero.
    SoltarNPCs();
    RaizVisual().setActive(true);
    if (Scr_SpawnIndicator* ind = indicador.get()) engine::destroy(ind->gameObject());
    indicador = nullptr;
    if (activarIndicador && iconoIndicador)
        indicador = &spawn_comun::CrearIndicadorPersistente(
            "StructureIndicator", transform().position(), iconoIndicador, canvasIndicador.get(), spriteFlecha,
            alturaIndicador, tamanoIndicador, distanciaDesvanecer);
    cicloVida_ = startRoutine(CicloDeVida());
    iniciando_ = false;
}

void Scr_EstructuraSpawner::ApagarIndicador() {
    if (Scr_SpawnIndicator* ind = indicador.get()) ind->FadeYDestruir(duracionFadeIndicador);
    indicador = nullptr;
}

engine::Routine Scr_EstructuraSpawner::CicloDeVida() {
    if (engine::AudioSource* a = audioSourceEstructura.get(); a && sonidoInicioSpawn)
        a->playOneShot(sonidoInicioSpawn);
    if (tiempoAntesDeSpawnear > 0) co_await engine::wait::seconds(tiempoAntesDeSpawnear);
    // The structure may have been destroyed during the wait, so the state is tested again.
    if (!estructuraActiva) co_return;
    bucleSpawn_ = startRoutine(BucleSpawn());
    OnEmpiezaASpawnear.raise();
    // Life is counted from the start of spawning, not from Iniciar: a wait of 3 seconds and a life
    // of 20 expire 23 seconds after it.
    float transcurrido = 0;
    while (transcurrido < duracionVidaEstructura) {
        if (destruidaPorDanio || !estructuraActiva) co_return;
        transcurrido += engine::Time::deltaTime();
        co_await engine::wait::nextFrame();
    }
    estructuraActiva = false;
    // Stops the loop even in the middle of its wait between batches.
    stopRoutine(bucleSpawn_);
    if (engine::Animator* an = animatorEstructura.get(); an && !triggerExpirar.empty())
        an->setTrigger(triggerExpirar);
    OnEstructuraExpiroPorTiempo.raise();
    ApagarIndicador();
    // Leaves time for the expiry animation before the visuals are hidden.
    if (tiempoTrasTriggerParaApagar > 0) co_await engine::wait::seconds(tiempoTrasTriggerParaApagar);
    estructuraActiva = false;
    RaizVisual().setActive(false);
}

engine::Routine Scr_EstructuraSpawner::BucleSpawn() {
    while (estructuraActiva) {
        // Waiting comes first, so the first batch appears one random interval after spawning
        // begins.
        co_await engine::wait::seconds(engine::Random::range(tiempoEntreTandasMin, tiempoEntreTandasMax));
        if (estructuraActiva) SpawnTanda();
    }
}

void Scr_EstructuraSpawner::SpawnTanda() {
    // Free places cap the batch: with a maximum of 6 and 4 alive, a batch of 5 is cut to 2.
    const int hueco = maxInvocadosSimultaneos - invocadosActuales;
    if (hueco <= 0) return;
    // The upper bound is exclusive, hence the + 1 that lets maxPorTanda itself come up. Equal or
    // reversed bounds give minPorTanda.
    const int n =
        maxPorTanda <= minPorTanda ? minPorTanda : engine::Random::range(minPorTanda, maxPorTanda + 1);
    if (n <= 0) return;
    for (int i = 0, m = std::min(n, hueco); i < m; ++i) SpawnUno();
}

void Scr_EstructuraSpawner::SpawnUno() {
    const engine::GameObject* plantilla = spawn_comun::ElegirPlantilla(listaPrefabs, 0);
    if (!plantilla) return;
    const engine::Transform& p = puntoSpawn ? *puntoSpawn.get() : transform();
    const glm::vec3 pos = spawn_comun::PuntoEnDisco(p, radioSpawn);
    engine::GameObject& o = engine::instantiate(*plantilla, pos, p.rotation());
    ++invocadosActuales;
    Scr_BasicNPC* npc = o.getComponent<Scr_BasicNPC>();
    if (!npc) {
        // Without Scr_BasicNPC there is no death event to free the place later, so it is given
        // back now.
        invocadosActuales = std::max(0, invocadosActuales - 1);
        return;
    }
    // The callback holds a weak handle, so an NPC that dies after this component is gone calls
    // nothing.
    subsNPCs_.push_back(npc->OnDeath.add([self = engine::Ref<Scr_EstructuraSpawner>(this)] {
        if (Scr_EstructuraSpawner* s = self.get()) s->OnNPCGeneradoMurio();
    }));
    npcsGenerados.push_back(npc);
    // Repeats the search made in awake, in case the wave spawner appeared in the scene later.
    if (!npcSpawner) BuscarSpawner();
    if (Scr_NPCSpawner* s = npcSpawner.get()) {
        s->RegistrarNPCExterno(npc);
    } else {
        engine::Log::error(
            "[" + gameObject().name +
            "] npcSpawner sigue siendo null: este NPC NO se contará para la condición de fin de "
            "oleada. Revisa que exista un Scr_NPCSpawner en la escena.");
    }
}

void Scr_EstructuraSpawner::OnNPCGeneradoMurio() { invocadosActuales = std::max(0, invocadosActuales - 1); }

void Scr_EstructuraSpawner::RecibirDanio(float cantidad) {
    // Damage already counts during the wait before spawning, since Iniciar sets estructuraActiva
    // at once.
    if (destruidaPorDanio || !estructuraActiva) return;
    saludActual = std::clamp(saludActual - cantidad, 0.0f, saludMaxima);
    if (saludActual <= 0) DestruirPorDanio();
}

void Scr_EstructuraSpawner::Curar(float cantidad) {
    saludActual = std::clamp(saludActual + cantidad, 0.0f, saludMaxima);
}

void Scr_EstructuraSpawner::DestruirPorDanio() {
    estructuraActiva = false;
    destruidaPorDanio = true;
    // Stopping the life cycle keeps the expiry trigger and event from following a destruction.
    DetenerRutinas();
    // Effect and sound are created apart from this object, so hiding RaizVisual below does not cut
    // them short.
    if (engine::GameObject* vfx = vfxDestruccionPrefab.get())
        engine::destroy(engine::instantiate(*vfx, transform().position(), glm::quat(1, 0, 0, 0)),
                        duracionVfxDestruccion);
    if (sonidoDestruccion) engine::AudioSource::playClipAtPoint(sonidoDestruccion, transform().position());
    OnEstructuraDestruidaPorDanio.raise();
    // Must come before hiding: RaizVisual may be this very object, and its onDisable would destroy
    // an indicator still held instead of letting it fade.
    ApagarIndicador();
    RaizVisual().setActive(false);
}

void Scr_EstructuraSpawner::ForzarLimpiezaNPCs() {
    for (const engine::Ref<Scr_BasicNPC>& r : npcsGenerados)
        if (Scr_BasicNPC* n = r.get()) engine::destroy(n->gameObject());
    SoltarNPCs();
    // Set by hand, because the death handlers have just been removed and will not lower the count.
    invocadosActuales = 0;
}
