#pragma once
// The player-like NPC: it thinks every frame, picks among the enemy player, enemy NPCs and brains,
// structures and planted defenders, chases its target and then stands and fires or strafes and kites
// around it with the player's own weapon controller and ability slots, and dies with its kill report.
#include <glm/vec3.hpp>
#include <vector>

#include "ai/RegistrosNpc.h"
#include "data/IAtacable.h"
#include "data/IControlNpc.h"
#include "data/IEstructuraAtacable.h"
#include "data/ITeamMember.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"

namespace engine {
class Animator;
class AudioSource;
class Collider;
class NavMeshAgent;
struct Collision;
}  // namespace engine

class Scr_Abilities;
class Scr_BasicNPC;
class Scr_Plant;
class Scr_PlayerStats;
class Scr_WeaponController;

class Scr_NpcBrain : public engine::Component, public ITeamMember, public IAtacable, public IControlNpc {
public:
    HUERTO_COMPONENT(Scr_NpcBrain)

    enum class ModoAtaqueNPC : int { Distancia = 0, Melee = 1 };

    // Class-wide state lives in RegistrosNpc; this name is how the rest of the game reads it.
    static inline std::vector<engine::Ref<Scr_NpcBrain>>& AllBrainNPCs = RegistrosNpc::AllBrainNPCs;

    // ---- identity, health, death ----
    NPC_Class npcClass = NPC_Class::Plant;
    // Raised once at death, then cleared.
    engine::Event<> OnDeath;
    int maxHealth = 100;
    int currentHealth = 0;
    int coinsReward = 10;
    float tiempoAntesDeDesaparecer = 2;  // s before a dead NPC with an animator is removed

    // ---- targeting (m, s) ----
    float distanceToDetect = 15;
    float patrolRadius = 15;
    float waitTime = 3;
    float patrolTimer = 0;
    float globalStructureScanInterval = 5;
    float distanceToAttack = 10;
    float distanceToAttackStructure = 3.5f;
    float enemyScanInterval = 0.5f;
    float aggroDuration = 5;
    float aggroTimer = 0;
    bool isAggro = false;

    // ---- fighting on the move ----
    bool moverseEnCombate = true;
    float distanciaMinimaKiting = 4;    // m; nearer than this the NPC backs off
    float strafeChangeInterval = 1.2f;  // s at most on one strafe point
    float strafeAnguloMin = 30;         // degrees
    float strafeAnguloMax = 70;
    float probabilidadInvertirDireccion = 0.3f;
    float strafeTimer = 0;
    int strafeDir = 1;  // +1 or -1

    // ---- sounds ----
    engine::Ref<engine::AudioSource> audioSource;
    std::vector<engine::AudioClipPtr> attackSounds;
    std::vector<engine::AudioClipPtr> deathSounds;
    float attackSoundVolume = 0.5f;
    float deathSoundVolume = 0.5f;

    // ---- abilities ----
    float abilityCheckInterval = 4;  // s
    float abilityUseChance = 0.35f;
    std::vector<int> abilitySlotsDisponibles{0, 1, 2};
    float abilityCheckTimer = 0;
    bool usarDashAlDetectarObjetivo = true;
    bool usarHiperAlDetectarObjetivo = true;
    bool teniaObjetivoAnterior = false;

    // ---- found at creation, run-time ----
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::Animator> animator;
    engine::Ref<Scr_WeaponController> weaponController;
    engine::Ref<Scr_Abilities> abilitiesController;
    float baseSpeed = 0;
    engine::Ref<engine::Transform> currentTarget;
    engine::Ref<Scr_BasicNPC> targetNPC;
    engine::Ref<Scr_NpcBrain> targetBrainNPC;
    engine::Ref<IEstructuraAtacable> targetEstructura;
    engine::Ref<Scr_Plant> targetPot;
    bool targetIsGlobal = false;
    engine::Ref<engine::Transform> playerTransform;
    engine::Ref<Scr_PlayerStats> enemyPlayerStats;
    bool controlBloqueado = false;
    ModoAtaqueNPC modoAtaque = ModoAtaqueNPC::Distancia;
    bool esHibridaMeleeWeapon = false;
    int perfilWeaponIdx = -1;
    int perfilMeleeIdx = -1;
    bool isAttacking = false;
    bool isDead = false;
    bool isFrozen = false;
    engine::RoutineHandle freezeCoroutine;
    engine::RoutineHandle slowCoroutine;
    engine::RoutineHandle quemaduraCoroutine;
    engine::RoutineHandle hiperCoroutine;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;
    void onCollisionEnter(const engine::Collision& collision) override;
    void onTriggerEnter(engine::Collider& other) override;

    NPC_Class EnemyClass() const { return EnemyTeamOf(npcClass); }
    NPC_Class GetTeamClass() const override { return npcClass; }
    // The structure range against the current structure, the melee profile's range in melee mode of a
    // hybrid weapon, else the ranged attack range.
    float CurrentAttackRange() const;

    void ScanForEnemyNPCs();
    void ScanGlobalStructure();

    // False when already dead; true when this hit killed. A negative amount is ignored.
    bool TakeDamage(int damage, bool cuentaParaMonedas);
    // Up to maxHealth; nothing when dead or for a negative amount.
    void Heal(int amount);
    void Freeze(float duration) override;
    // A non-finite factor is refused.
    void Ralentizar(float factor, float duracion) override;
    // An interval of 0 or less is refused.
    void AplicarQuemadura(int dañoPorTick, float intervalo, float duracion) override;
    // The agent runs at baseSpeed × the factor for that long; nothing when dead, without an agent or
    // while frozen. A new boost replaces a running one.
    void AplicarModoHiper(float multiplicadorVelocidad, float duracion) override;
    // Held by the ability slots while a dash carries the body: no movement, attacks or abilities.
    void SetControlBloqueado(bool bloqueado) override;
    // A bullet touched this NPC (its contact, or the bullet's own sweep): nothing before it is armed;
    // base damage from another team (once per bullet) and aggro; the bullet is spent in any case.
    void RecibirImpactoDeBala(IProyectil& bala) override;

    TipoAtacable TipoDeAtacable() const override { return TipoAtacable::NpcCerebro; }
    engine::Transform* ObtenerTransform() override { return &transform(); }
    bool EstaVivo() const override { return !isDead; }
    bool RecibirAtaque(int daño, const FuenteDeDaño& fuente) override {
        return TakeDamage(daño, fuente.cuentaParaMonedas);
    }

    // Locks on the enemy player, or renews a running aggro.
    void IniciarAggro();

    // Where the strafe and the back-off lead, from the NPC's place and the target's at distance d.
    glm::vec3 PuntoDeStrafe(const glm::vec3& objetivo, float d) const;
    glm::vec3 PuntoDeRetirada(const glm::vec3& objetivo) const;

private:
    void BuscarJugadorEnemigo();
    void IniciarLlamadasRepetidas();
    void ElegirObjetivo();
    void ComprobarPrimeraVista();
    void ActualizarModoAtaque();
    void PasoDeMovimiento(float dt);
    void PasoDeStrafe(float d);
    void PasoDeAtaque();
    void PasoDeHabilidades(float dt);
    void Atacar();
    void Die(bool darMonedas);
    engine::Routine RutinaModoHiper(float duracion);

    bool iniciado_ = false;
    // Scratch list of the basic NPCs' grid searches.
    std::vector<int> vecinos_;
};
