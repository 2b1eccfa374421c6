#pragma once
// A tombstone: an attackable object that, once started, warms up and then spawns small weighted batches of
// NPCs around itself, counted into the wave, until its lifetime ends or the players break it.
#include <string>
#include <vector>

#include "data/IEstructuraAtacable.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/ui_assets.h"

namespace engine {
class Animator;
class AudioSource;
class RectTransform;
}  // namespace engine

class Scr_BasicNPC;
class Scr_NPCSpawner;
class Scr_SpawnIndicator;

class Scr_EstructuraSpawner : public engine::Component, public IEstructuraAtacable {
public:
    HUERTO_COMPONENT(Scr_EstructuraSpawner)

    struct EntradaPrefabEstructura {
        std::string nombre = "NPC";
        engine::Ref<engine::GameObject> prefab;
        int peso = 1;
    };

    engine::Event<> OnEmpiezaASpawnear;
    engine::Event<> OnEstructuraDestruidaPorDanio;
    engine::Event<> OnEstructuraExpiroPorTiempo;

    NPC_Class estructuraClass = NPC_Class::Plant;
    // The tombstone's own object when not set.
    engine::Ref<engine::GameObject> raizVisual;
    float saludMaxima = 500;
    std::vector<EntradaPrefabEstructura> listaPrefabs;
    float radioSpawn = 3;
    // The tombstone's own transform when not set.
    engine::Ref<engine::Transform> puntoSpawn;
    int minPorTanda = 1;
    int maxPorTanda = 3;
    float tiempoEntreTandasMin = 5;
    float tiempoEntreTandasMax = 7;
    int maxInvocadosSimultaneos = 6;
    bool activarAlIniciarEscena = true;
    float tiempoAntesDeSpawnear = 3;
    float duracionVidaEstructura = 60;
    // The first animator among its children when not set.
    engine::Ref<engine::Animator> animatorEstructura;
    std::string triggerExpirar = "Expirar";
    float tiempoTrasTriggerParaApagar = 5;
    engine::Ref<engine::GameObject> vfxDestruccionPrefab;
    float duracionVfxDestruccion = 2;
    engine::AudioClipPtr sonidoDestruccion;
    // Its own source when not set.
    engine::Ref<engine::AudioSource> audioSourceEstructura;
    engine::AudioClipPtr sonidoInicioSpawn;
    bool activarIndicador = true;
    engine::SpriteHandle iconoIndicador;
    engine::SpriteHandle spriteFlecha;
    float alturaIndicador = 2.5f;
    float tamanoIndicador = 32;
    float distanciaDesvanecer = 3;
    engine::Ref<engine::RectTransform> canvasIndicador;
    float duracionFadeIndicador = 1;

    float saludActual = 0;
    bool estructuraActiva = false;
    bool destruidaPorDanio = false;
    int invocadosActuales = 0;
    std::vector<engine::Ref<Scr_BasicNPC>> npcsGenerados;
    engine::Ref<Scr_SpawnIndicator> indicador;
    engine::Ref<Scr_NPCSpawner> npcSpawner;

    void awake() override;
    void start() override;
    void onDisable() override;

    int InvocadosActuales() const { return invocadosActuales; }
    bool EstaActiva() const override { return estructuraActiva; }
    engine::GameObject& RaizVisual() const;

    // Restarts the tombstone from any state with full health; nothing while a restart runs.
    void Iniciar();
    engine::Transform* ObtenerTransform() override;
    // Ignored when destroyed or not active.
    void RecibirDanio(float cantidad) override;
    bool EstaDestruida() const override { return destruidaPorDanio; }
    NPC_Class GetTeamClass() const override { return estructuraClass; }
    void Curar(float cantidad);
    void ForzarLimpiezaNPCs();
    void OnNPCGeneradoMurio();

    engine::Routine CicloDeVida();
    engine::Routine BucleSpawn();

private:
    void BuscarSpawner();
    void DetenerRutinas();
    void SoltarNPCs();
    void DestruirPorDanio();
    void SpawnTanda();
    void SpawnUno();
    void ApagarIndicador();

    engine::RoutineHandle cicloVida_;
    engine::RoutineHandle bucleSpawn_;
    bool iniciando_ = false;
    // Each spawned NPC's death subscription, beside npcsGenerados, so a restart can drop them.
    std::vector<engine::Subscription> subsNPCs_;
};
