#pragma once
// The player character as a fighter: health with passive regeneration, going down and reviving, kills,
// freeze, slow and burn, its side, the feedback sounds and the bullets that touch it. Every change of
// health, damage or heal, goes through HealthPlayer.
#include <memory>
#include <vector>

#include "data/IAtacable.h"
#include "data/IMovimientoJugador.h"
#include "data/ITeamMember.h"
#include "data/Scrb_PlayerStats.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {
class Animator;
class AudioSource;
}  // namespace engine

class Scr_Abilities;
class Scr_PlayerUI;
class Scr_WaveManager;

class Scr_PlayerStats : public engine::Component, public ITeamMember, public IAtacable {
public:
    HUERTO_COMPONENT(Scr_PlayerStats)

    using ClipRef = engine::AudioClipPtr;
    using ClipList = std::vector<ClipRef>;

    // The character's definition, shared with its template.
    std::shared_ptr<Scrb_PlayerStats> playerStatsData;
    NPC_Class playerClass = NPC_Class::Plant;
    // Hears the damage taken; when unset, the scene's manager does.
    engine::Ref<Scr_WaveManager> waveManager;

    float regenDelay = 8;                   // seconds without a health change before regeneration starts
    float regenSpeed = 7;                   // points per second
    float regenPasivaMaxPorcentaje = 0.5f;  // ceiling, as a fraction of the maximum
    bool regenBloqueada = false;

    engine::Ref<engine::AudioSource> audioSource;  // hits and kills
    ClipList killSounds;
    ClipList hitSounds;
    float hitVolume = 1;
    engine::Ref<engine::GameObject> healingPropioVFX;  // shown while the regeneration loop sounds
    engine::Ref<engine::AudioSource> regenAudioSource;
    engine::Ref<engine::AudioSource> regenAudioSourceB;
    ClipList regenSounds = ClipList(2);
    static constexpr float RegenOverlapRatio = 0.15f;
    engine::Ref<engine::AudioSource> walkAudioSource;
    float walkVolume = 1;
    engine::Ref<engine::AudioSource> hitEnemyAudioSource;
    ClipRef hitEnemySound;
    float pitchBase = 1;
    float pitchIncrement = 0.08f;
    float pitchMax = 2;
    float tiempoParaReiniciarAgudez = 1.5f;  // seconds without an enemy hit that end the streak

    int healthPlayer = 0;  // within [0, maxHealthPlayer]
    int killCount = 0;
    float regenTimer = 0;
    float healthSmooth = 0;  // fractional health while regenerating
    bool isFrozen = false;
    float slowMultiplier = 1;
    bool isRegenPlaying = false;
    int regenSoundIndex = 0;
    float walkSoundTimer = 0;
    int hitStreakCount = 0;
    float lastHitEnemyTime = -999;

    // Found at start; the HUD is the one that bound this player (SetPlayer). A player without a live HUD
    // is taken by a HUD without a player, whether the HUD was there when the player started or came later.
    engine::Ref<IMovimientoJugador> playerController;
    engine::Ref<Scr_PlayerUI> playerUI;
    engine::Ref<engine::Animator> animator;
    engine::Ref<Scr_Abilities> abilities;  // the slots on this object, set when they start

    engine::Event<> OnPlayerDown;
    // After every change of healthPlayer (the HUD's heart follows it).
    engine::Event<> OnHealthChanged;
    // After a kill was counted.
    engine::Event<> OnKillCounted;
    // A hit taken (the damage, positive): the same object's listeners, after the match has heard it.
    engine::Event<int> OnDañoRecibido;
    // Any player's hit, for the match records: the player and the damage as a positive amount.
    static inline engine::Event<Scr_PlayerStats&, float> OnAlgunJugadorDañado;

    bool isDown() const { return isDown_; }

    // Negative damages, positive heals; ignored while down (and no regeneration then either).
    void HealthPlayer(int amount);
    void Revivir();
    void OnKill();
    void Freeze(float duration) override;
    // Refused while frozen and for a factor that is not finite.
    void Ralentizar(float factor, float duracion) override;
    // Refused for an interval of 0 or less.
    void AplicarQuemadura(int dañoPorTick, float intervalo, float duracion) override;
    // This player's bullet hit an enemy: the streak sound climbs in pitch.
    void PlayEnemyHitSound();
    void ResetHitStreak();
    void SetRegenBloqueada(bool bloqueada);
    void HandleHitStreakTimeout();
    void StopRegenSound();
    NPC_Class GetTeamClass() const override { return playerClass; }
    // A bullet reached the character, by a contact or found by the bullet's own sweep: enemy base damage
    // once per bullet; the bullet is removed in any case, the player's own side's too.
    void RecibirImpactoDeBala(IProyectil& bala) override;

    // As a combat target: alive until down; an attack is a HealthPlayer of the negated amount, and it
    // "kills" when it downs the player.
    TipoAtacable TipoDeAtacable() const override { return TipoAtacable::Jugador; }
    engine::Transform* ObtenerTransform() override { return &transform(); }
    bool EstaVivo() const override { return !isDown_; }
    void Curar(int cantidad) override { HealthPlayer(cantidad); }
    bool RecibirAtaque(int daño, const FuenteDeDaño& fuente) override;

    // Enabled players in scene order: the first of a side is the one a scene-wide search would find.
    static const std::vector<engine::Ref<Scr_PlayerStats>>& Registrados() { return registrados_; }
    // A player finished its start: health and references are set.
    static inline engine::Event<Scr_PlayerStats&> OnJugadorListo;
    bool haEmpezado() const { return started_; }

    void awake() override;
    void onEnable() override;
    void start() override;
    void update() override;
    // Ends running freeze, slow, burn and regeneration loop as if they had run out, and leaves the
    // registry.
    void onDisable() override;
    void onCollisionEnter(const engine::Collision& collision) override;
    void onTriggerEnter(engine::Collider& other) override;

private:
    void pushMovementValues();
    void handleRegeneration();
    void handleFootsteps();
    void startRegenSound();
    void handleBulletContact(engine::GameObject& other);
    engine::Routine regenSoundLoop(std::vector<ClipRef> clips);
    engine::Routine freezeRoutine(float duration);
    engine::Routine slowRoutine(float factor, float duracion);
    engine::Routine burnRoutine(int damage, float intervalo, float duracion);

    void salirDelRegistro();

    static std::vector<engine::Ref<Scr_PlayerStats>> registrados_;
    static const bool resetRegistered_;

    bool isDown_ = false;
    bool started_ = false;
    engine::RoutineHandle regenRoutine_;
    engine::RoutineHandle freezeRoutine_;
    engine::RoutineHandle slowRoutine_;
    engine::RoutineHandle burnRoutine_;
};
