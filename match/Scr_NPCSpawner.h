#pragma once
// Spawns the enemy NPCs of each wave at the map's spawn points, fresh points first, all at once or in
// phases, and keeps the wave's live count that ends the wave. Sits on the wave manager's object.
#include <set>
#include <string>
#include <vector>

#include "data/Scrb_NpcStats.h"
#include "data/WaveTypes.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/io/definition_assets.h"
#include "engine/math/color.h"
#include "engine/ui/ui_assets.h"

namespace engine {
class RectTransform;
}  // namespace engine

class Scr_BasicNPC;

class Scr_NPCSpawner : public engine::Component {
public:
    HUERTO_COMPONENT(Scr_NPCSpawner)

    struct DatosPuntoSpawn {
        std::string nombreDelPunto = "Punto de Spawn";
        // A point without one is not valid.
        engine::Ref<engine::Transform> posicion;
        int minNPCs = 3;
        int maxNPCs = 5;
        // Metres.
        float radioSpawn = 1.5f;
    };
    struct EntradaPrefabNPC {
        std::string nombre = "NPC";
        // Entries without a template are ignored.
        engine::Ref<engine::GameObject> prefab;
        int peso = 1;
    };

    std::vector<DatosPuntoSpawn> listaPuntosSpawn;
    int minPuntosActivos = 2;
    int maxPuntosActivos = 3;
    std::vector<EntradaPrefabNPC> listaPrefabsNPC;
    // Seconds after each NPC at a point, before the difficulty factor.
    float timeBetweenSpawns = 0.3f;
    engine::Ref<engine::GameObject> prefabNPCBomba;
    int puntosActivosBombaWave = 2;
    bool activarMiniOleadas = true;
    float porcentajeParaActivarSiguiente = 0.6f;
    int puntosPorFaseBase = 1;
    int puntosPorFaseAvanzado = 2;
    int waveInicioEscalado = 3;
    int waveEscaladoFijo = 6;
    int npcsPorTandaGoteo = 3;
    float intervaloEntreTandasGoteo = 4;

    bool activarVariacionBase = true;
    float variacionEscala = 0.1f;
    float variacionVida = 0.1f;
    float variacionDanio = 0.1f;
    float variacionVelocidad = 0.1f;
    bool activarIndicadores = true;
    engine::SpriteHandle iconoIndicador;
    engine::SpriteHandle iconoIndicadorBomba;
    engine::Color colorNormal{1, 1, 1, 1};
    engine::Color colorEspecial{1, 0.3f, 0.1f, 1};
    engine::Ref<engine::RectTransform> canvasIndicadores;
    float tamanoBase = 20;
    float distanciaDesvanecer = 80;
    float alturaIndicador = 2.5f;
    float tiempoVisibleIndicador = 2.5f;
    float tiempoFadeIndicador = 1;

    // Live NPCs, NPCs spawned in this wave.
    engine::Event<int, int> OnZombiesActualizado;

    int maxNPCsGlobal = 1;
    int waveCount = 0;
    TipoOleada tipoOleadaActual = TipoOleada::Normal;
    DificultadConfig cfgDificultad;
    std::set<int> indicesPuntosUltimosUsados;
    std::vector<engine::Ref<Scr_BasicNPC>> npcsActivos;
    bool cancelarSpawnActual = false;
    engine::RoutineHandle corrutinaGoteo;

    int CurrentNPCs() const { return currentNPCs_; }
    int SpawnedNPCsTotal() const { return spawnedNPCsTotal_; }

    void awake() override;

    void IniciarOleada(TipoOleada tipo, int numeroOleada);
    engine::Routine SpawnWaveTotal();
    void CancelarSpawnActual() { cancelarSpawnActual = true; }
    void NotificarZombies();
    // Destroys every tracked NPC that still exists; raises nothing.
    void ForzarLimpiezaNPCs();
    void RegistrarNPCExterno(Scr_BasicNPC* npc);
    void IniciarGoteo();
    void DetenerGoteo();

    int CalcularMaximoGlobal() const;
    // The candidate points, shuffled, and how many of them the wave uses.
    struct Seleccion {
        std::vector<int> candidatos;
        int k = 0;
    };
    Seleccion SeleccionarCandidatos(const std::vector<int>& validos);
    std::vector<int> ObtenerIndicesValidos() const;
    int CantidadASpawnear(const DatosPuntoSpawn& punto, int bonus);
    int CalcularPuntosPorFase();

    // The new object, or null when there is no template to create (skipped, not counted, with a warning).
    engine::GameObject* SpawnNPC(const engine::Transform& punto, float radio, int indice,
                                 const engine::GameObject* forzado);
    const engine::GameObject* SeleccionarPrefabAleatorio() const;
    void AplicarVariacionBase(Scr_BasicNPC& npc, engine::GameObject& objeto);
    void AplicarModificadoresOleada(Scr_BasicNPC& npc, engine::GameObject& objeto);
    static engine::DefinitionRef<Scrb_NpcStats> ClonarYModificarStats(const Scrb_NpcStats& definicion,
                                                                      float multiVida, float multiDanio,
                                                                      int bonusDanio);
    static void AplicarMultiplicadorVelocidad(Scr_BasicNPC& npc, float mult);
    void MostrarIndicadoresEnPuntos(const std::vector<int>& indices, int count, int indiceBomba);

private:
    engine::Routine SpawnEnPunto(int indice, int c);
    engine::Routine SpawnPuntoBomba(int indice);
    engine::Routine SpawnDirecto(std::vector<int> candidatos, int k, int bonus, int indiceBomba);
    engine::Routine SpawnEnFases(std::vector<int> candidatos, int k, int bonus);
    engine::Routine RutinaGoteo();
    void OnNPCDied();
    // A basic NPC joins the count and the tracked list, and is heard when it dies.
    void Seguir(Scr_BasicNPC& npc);

    int currentNPCs_ = 0;
    int spawnedNPCsTotal_ = 0;
    std::vector<engine::RoutineHandle> bufferCorrutinasFase;
    std::vector<engine::RoutineHandle> bufferPendientesDirecto;
    // The running phase's own NPCs: its dead count is theirs (dead or gone) plus the planned ones never
    // spawned, so NPCs of earlier phases neither hold it nor count for it.
    int MuertosDeFase(int planeados) const;
    bool faseAbierta_ = false;
    std::vector<engine::Ref<engine::GameObject>> npcsFase_;
};
