#pragma once
// The wave NPC: chooses what to walk to and attack (players, enemy NPCs, structures, plants, bean bombs,
// the attraction zone), approaches it through attack slots in a 0.3 s think tick, bites, charges or
// explodes, suffers status effects, marks hidden groups on screen and dies with its kill report.
#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "ai/RegistrosNpc.h"
#include "ai/RejillaNpc.h"
#include "data/IAtacable.h"
#include "data/ITeamMember.h"
#include "data/NPC_Role.h"
#include "data/Scrb_NpcStats.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/io/definition_assets.h"

namespace engine {
class Animator;
class AudioSource;
class Collider;
class NavMeshAgent;
class Text;
struct Collision;
}  // namespace engine

class Scr_BombaDeFrijol;
class Scr_Plant;
class Scr_PlayerStats;
class Scr_SpawnIndicator;

class Scr_BasicNPC : public engine::Component, public ITeamMember, public IAtacable {
public:
    HUERTO_COMPONENT(Scr_BasicNPC)

    // An animator state to play and the length of its clip; a negative length means no clip.
    struct AnimacionConClip {
        std::string stateName;
        float clip = -1;
    };
    using SpawnAnim = AnimacionConClip;
    using DeathAnim = AnimacionConClip;

    // Class-wide state lives in RegistrosNpc; these names are how the rest of the game reads it.
    static inline std::vector<engine::Ref<Scr_BasicNPC>>& AllNPCs = RegistrosNpc::AllNPCs;
    static inline std::unordered_map<engine::ObjectId, int>& BeanChasers = RegistrosNpc::BeanChasers;
    static inline std::unordered_map<engine::ObjectId, std::vector<bool>>& AttackSlots =
        RegistrosNpc::AttackSlots;
    static const std::vector<engine::Ref<Scr_BasicNPC>>& GetAllNPCs() { return RegistrosNpc::AllNPCs; }
    static const std::vector<engine::Ref<IEstructuraAtacable>>& GetAllStructures() {
        return RegistrosNpc::AllStructures;
    }
    static const std::vector<engine::Ref<IEstructuraAtacable>>& GetAllMiniBases() {
        return RegistrosNpc::AllMiniBases;
    }
    static const std::vector<engine::Ref<Scr_Plant>>& GetAllPots() { return RegistrosNpc::AllPots; }
    static void RegisterStructure(IEstructuraAtacable& e) { RegistrosNpc::RegisterStructure(e); }
    static void UnregisterStructure(IEstructuraAtacable& e) { RegistrosNpc::UnregisterStructure(e); }
    static void RegisterMiniBase(IEstructuraAtacable& m) { RegistrosNpc::RegisterMiniBase(m); }
    static void UnregisterMiniBase(IEstructuraAtacable& m) { RegistrosNpc::UnregisterMiniBase(m); }
    static void RegisterPot(Scr_Plant& p);
    static void UnregisterPot(Scr_Plant& p);
    static void SetZonaAtraccion(engine::Transform* zona) { RegistrosNpc::zonaAtraccion = zona; }
    static void ClearZonaAtraccion() { RegistrosNpc::zonaAtraccion = nullptr; }
    static void SetOleadaDefiendeBasesActiva(bool activa) {
        RegistrosNpc::oleadaDefiendeBasesActiva = activa;
    }
    static void SetProbabilidadAtacarMiniBase(float p);
    static void SetRoleRatios(float support, float flanker);
    static void AssignRolesToWave(const std::vector<Scr_BasicNPC*>& npcs);
    static void EvaluarIndicadoresGrupales();
    // The nearest NPC of that side strictly within `limite` of `pos`, other than `excluido`, as a pass
    // over AllNPCs would find it (first of equals in list order), through the spatial grid. `vecinos` is
    // the caller's scratch list.
    static Scr_BasicNPC* MasCercanoDeClase(const glm::vec3& pos, float limite, NPC_Class clase,
                                           const Scr_BasicNPC* excluido, std::vector<int>& vecinos);
    // Class-wide indicator bookkeeping back to empty (a new run).
    static void OlvidarIndicadores();

    // ---- identity and targeting ----
    NPC_Class npcClass = NPC_Class::Plant;
    float distanceToDetect = 15;
    float enemyScanInterval = 0.5f;
    float globalStructureScanInterval = 5;
    float aggroDuration = 5;
    float beanDetectionRadius = 10;
    int maxNPCsPerBean = 5;
    bool onlyAttackStructures = false;
    NPC_Role role = NPC_Role::Frontal;
    bool autoAssignRole = true;

    float aggroTimer = 0;
    bool isAggro = false;
    bool priorizarMiniBase = false;
    engine::Ref<engine::Transform> currentTarget;
    engine::Ref<Scr_BasicNPC> targetNPC;
    engine::Ref<IEstructuraAtacable> targetEstructura;
    engine::Ref<Scr_Plant> targetPot;
    engine::Ref<Scr_BombaDeFrijol> targetBean;
    bool targetIsGlobal = false;
    bool isTargetZona = false;
    engine::Ref<engine::Transform> playerTransform;
    engine::Ref<Scr_PlayerStats> playerStats;

    // ---- movement ----
    float moveSpeed = 3.5f;
    float baseMoveSpeed = 0;
    float patrolRadius = 15;
    float waitTime = 3;
    float patrolTimer = 0;
    float distanceToAttack = 2;
    float distanceToAttackStructure = 3.5f;
    float distanceToZonaAtraccion = 3.5f;
    float separationRadius = 3.5f;
    float separationStrength = 3.5f;
    float maxSeparationOffset = 4;
    int maxAttackersPerTarget = 8;
    float supportDistanceMultiplier = 1.6f;
    engine::Ref<engine::Transform> slotTarget;
    int slotIndex = -1;
    glm::vec3 slotReferenceDir{0.0f, 0.0f, 1.0f};
    std::vector<SpawnAnim> spawnAnims;
    bool isSpawning = false;
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::Animator> animator;

    // ---- attacks, effects and death ----
    // The NPC's own copy once the spawner has varied it; the shared asset is never changed.
    engine::DefinitionRef<Scrb_NpcStats> npcStatsData;
    int currentHealth = 0;
    engine::Ref<engine::Text> healthText;
    float attackCooldown = 1;
    bool isAttacking = false;
    bool isDead = false;
    bool isFrozen = false;
    engine::Ref<engine::AudioSource> audioSource;
    std::vector<engine::AudioClipPtr> attackSounds;
    float attackSoundVolume = 0.5f;
    std::vector<engine::AudioClipPtr> deathSounds;
    float deathSoundVolume = 0.5f;
    float spatialBlend = 1;
    float minAudioDistance = 5;
    float maxAudioDistance = 25;
    int coinsReward = 10;
    std::vector<DeathAnim> deathAnims;
    // Raised once at death, then cleared.
    engine::Event<> OnDeath;
    int capaObstaculos = 0;
    float indicatorGroupRadius = 8;
    float indicatorScanInterval = 1;
    float indicatorAltura = 2.5f;
    float indicatorTamano = 32;
    float indicatorDistanciaDesvanecer = 1;
    engine::Ref<Scr_SpawnIndicator> indicadorGrupal;
    bool mostrandoIndicadorGrupal = false;
    engine::RoutineHandle freezeCoroutine;
    engine::RoutineHandle slowCoroutine;
    engine::RoutineHandle quemaduraCoroutine;
    engine::RoutineHandle speedBuffCoroutine;

    void onEnable() override;
    void onDisable() override;
    void start() override;
    void onCollisionEnter(const engine::Collision& collision) override;
    void onTriggerEnter(engine::Collider& other) override;

    NPC_Class EnemyClass() const { return EnemyTeamOf(npcClass); }
    NPC_Class GetTeamClass() const override { return npcClass; }
    NPC_Role Role() const { return role; }
    void SetRole(NPC_Role r) { role = r; }
    void RollRole();
    bool IsCharger() const { return npcStatsData && npcStatsData->npcWeapon == NPC_Weapon::charge; }
    bool IsExploder() const { return npcStatsData && npcStatsData->npcWeapon == NPC_Weapon::explosive; }
    float CurrentAttackRange() const;
    float StopDistance() const;
    glm::vec3 GetVelocity() const;

    void ScanForEnemyNPCs();
    void ScanGlobalStructure();
    void TryRunGroupIndicatorScan();
    void EmitSpeedAura();
    void TryAcquireAttackSlot(engine::Transform* target);
    void ReleaseAttackSlot();
    glm::vec3 GetSlotApproachPosition() const;
    glm::vec3 GetSeparationOffset();

    // False when already dead; true when this hit killed. A negative amount is ignored.
    bool TakeDamage(int damage, bool cuentaParaMonedas);
    // Up to the definition's maximum; nothing when dead or for a negative amount.
    void Heal(int amount);
    void Freeze(float duration) override;
    // A non-finite factor is refused.
    void Ralentizar(float factor, float duracion) override;
    // An interval of 0 or less is refused.
    void AplicarQuemadura(int dañoPorTick, float intervalo, float duracion) override;
    void AplicarBuffVelocidad(float multiplicador, float duracion);
    // A bullet touched this NPC (its contact, or the bullet's own sweep): nothing before it is armed;
    // base damage from another team (once per bullet) and aggro; the bullet is spent in any case.
    void RecibirImpactoDeBala(IProyectil& bala) override;

    TipoAtacable TipoDeAtacable() const override { return TipoAtacable::NpcBasico; }
    void Curar(int cantidad) override { Heal(cantidad); }
    engine::Transform* ObtenerTransform() override { return &transform(); }
    bool EstaVivo() const override { return !isDead; }
    bool RecibirAtaque(int daño, const FuenteDeDaño& fuente) override {
        return TakeDamage(daño, fuente.cuentaParaMonedas);
    }

    // Locks on the enemy player, or renews a running aggro.
    void IniciarAggro();
    // The agent's speed from baseMoveSpeed and the effects still running (a charge decides while it runs).
    void RecalcularVelocidad();

    // The speed effects the NPC keeps a record of; the shared slow reaches them through these.
    enum class Efecto : int { Lento = 0, Buff = 1 };
    void EmpezarEfecto(Efecto e, float factor);
    void TerminarEfecto(Efecto e);

private:
    void BuscarJugadorEnemigo();
    void ActualizarAggro(float dt);
    void ElegirObjetivo();
    bool EvaluarFrijol();
    void LiberarFrijol();
    void PasoDeMovimiento(float dt);
    void PasoDePatrulla(float dt);
    void PasoDeAtaque();
    void ApplyDamageToTarget(int amount);
    void DañoDeExplosion(int daño);
    void SonidoDeAtaque();
    void MostrarSalud();
    void Die(bool darMonedas, float customDelay);
    void MostrarIndicadorGrupal();
    void OcultarIndicadorGrupal();
    bool OcultoDelJugador();
    // Nearest enemy structure of the current source, strictly nearer than `limite`.
    IEstructuraAtacable* EstructuraMasCercana(float limite) const;
    // False for a mini base that is inactive or has fallen, when the NPC only goes for mini bases.
    bool SigueEnJuego(const IEstructuraAtacable& e) const;
    void IniciarLlamadasRepetidas();
    void TerminarEfectos();

    engine::Routine RutinaSpawn();
    engine::Routine RutinaPensar();
    void Morder();
    engine::Routine RutinaExplosion();
    engine::Routine RutinaEmbestida();
    engine::Routine RutinaBuff(float multiplicador, float duracion);

    // The object ids a held lure place and slot were taken under, so they can be given back after the
    // bean or the target is gone.
    engine::ObjectId frijolId_ = 0;
    engine::ObjectId slotTargetId_ = 0;
    double ultimoTick_ = 0;
    bool cargando_ = false;
    float velocidadCarga_ = 0;
    // Speed factor and start order of the slow and the buff while they run; 0 start order: not running.
    float factorEfecto_[2] = {1, 1};
    std::uint64_t ordenEfecto_[2] = {0, 0};
    std::uint64_t contadorEfectos_ = 0;
    // Whether the player sees this NPC, worked out once per frame for every group evaluation in it.
    std::int64_t ocultoFrame_ = -1;
    bool ocultoCache_ = false;
    // Marks of the group evaluation this NPC was last handled in, and the group it joined there.
    std::uint64_t manejadoEn_ = 0;
    std::uint64_t liderEn_ = 0;
    bool iniciado_ = false;
    std::vector<int> vecinos_;

    // The grid over AllNPCs, built at the first search of each frame and after the list changes: NPCs
    // move in the agents' step, after every scan and routine of the frame has run.
    static const RejillaNpc& Rejilla();
    // Indices in AllNPCs of the NPCs hidden from their player, worked out once per frame.
    static const std::vector<int>& Ocultos();

    static inline std::uint64_t evaluacion_ = 0;
    static inline RejillaNpc rejilla_;
    static inline std::vector<glm::vec3> posicionesRejilla_;
    static inline std::int64_t frameRejilla_ = -1;
    static inline std::uint64_t versionRejilla_ = ~std::uint64_t(0);
    static inline std::vector<int> ocultos_;
    static inline std::vector<glm::vec3> posicionesOcultos_;
    static inline RejillaNpc rejillaOcultos_;
    static inline std::int64_t frameOcultos_ = -1;
    static inline std::uint64_t versionOcultos_ = ~std::uint64_t(0);
    // The NPCs whose group indicator shows.
    static inline std::vector<engine::Ref<Scr_BasicNPC>> conIndicador_;
};
