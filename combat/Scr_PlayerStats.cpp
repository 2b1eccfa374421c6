/*
 * Keeps a player's health and the effects that act on it, and supplies the movement with its
 * values. Each update pushes speed, gravity and jump height, regenerates health after a quiet
 * delay, expires the hit streak and times the footsteps. Bullets, attacks and burn ticks negate
 * their damage and go through HealthPlayer, which clamps the result, restarts the regeneration
 * delay and downs the player at zero. Freeze, slow, burn and the regeneration sound are routines,
 * so disabling the component has to stop them and restore what they changed. Enabled players sit
 * in a class-wide list placed by object id.
 */
#include "combat/Scr_PlayerStats.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "combat/Scr_CameraThirdPerson.h"
#include "combat/Scr_PlayerMovement.h"
#include "data/IProyectil.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/static_reset.h"
#include "engine/core/time.h"
#include "engine/math/math_util.h"
#include "engine/physics/physics.h"

namespace {

const bool resetRegistered = engine::StaticReset::add([] { Scr_PlayerStats::OnAlgunJugadorDañado.clear(); });

int saturate(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

// Negating INT_MIN does not fit an int, so the sign flips in the wider type and the result
// saturates to INT_MAX.
int negated(int v) { return saturate(-static_cast<long long>(v)); }

// A float past the int range (or NaN) would make the conversion undefined.
int floorToInt(float v) {
    // The comparison is written negated so that NaN, which fails every comparison, lands here too
    // and yields INT_MIN.
    if (!(v > static_cast<float>(INT_MIN))) return v > 0 ? INT_MAX : INT_MIN;
    // As a float INT_MAX rounds up to 2147483648, one past the range, so equality must be caught
    // as well.
    if (v >= static_cast<float>(INT_MAX)) return INT_MAX;
    return static_cast<int>(std::floor(v));
}

// Nothing for a missing source, an empty list or an empty entry.
void playRandom(engine::AudioSource* source, const Scr_PlayerStats::ClipList& clips, float volume) {
    if (!source || clips.empty()) return;
    const auto& clip =
        clips[static_cast<std::size_t>(engine::Random::range(0, static_cast<int>(clips.size())))];
    if (clip) source->playOneShot(clip, volume);
}

}  // namespace

std::vector<engine::Ref<Scr_PlayerStats>> Scr_PlayerStats::registrados_;
const bool Scr_PlayerStats::resetRegistered_ = engine::StaticReset::add([] {
    registrados_.clear();
    OnJugadorListo.clear();
});

// A copy of a started player has not started yet.
void Scr_PlayerStats::awake() { started_ = false; }

// Object ids grow with creation, which is the scene's order.
void Scr_PlayerStats::onEnable() {
    const engine::ObjectId id = gameObject().id();
    // The player goes in before the first larger id: 5 joins 3 and 7 as 3, 5, 7. With no larger id
    // it goes at the end.
    auto pos = std::find_if(registrados_.begin(), registrados_.end(),
                            [id](const auto& r) { return !r || r->gameObject().id() > id; });
    registrados_.insert(pos, this);
}

// Also sweeps out entries whose player no longer exists.
void Scr_PlayerStats::salirDelRegistro() {
    std::erase_if(registrados_, [this](const auto& r) { return !r || r.get() == this; });
}

void Scr_PlayerStats::start() {
    // Without a definition the health already set on the component stands.
    if (playerStatsData) healthPlayer = playerStatsData->maxHealthPlayer;
    healthSmooth = static_cast<float>(healthPlayer);
    regenTimer = regenDelay;
    playerController = getComponent<IMovimientoJugador>();
    if (Scr_PlayerMovement* movement = getComponent<Scr_PlayerMovement>()) movement->playerStats = this;
    animator = getComponentInChildren<engine::Animator>();
    pushMovementValues();
    started_ = true;
    // Raised last, so listeners find the health, the movement and the animator already in place.
    OnJugadorListo.raise(*this);
}

void Scr_PlayerStats::update() {
    pushMovementValues();
    handleRegeneration();
    HandleHitStreakTimeout();
    handleFootsteps();
}

// Repeating this every frame is what makes a change of slowMultiplier take effect. Just the speed
// is slowed; gravity and jump height pass through unscaled.
void Scr_PlayerStats::pushMovementValues() {
    IMovimientoJugador* movement = playerController.get();
    if (!movement || !playerStatsData) return;
    movement->RecibirValoresDeStats(playerStatsData->speed * slowMultiplier, playerStatsData->gravity,
                                    playerStatsData->jumpHeight, playerStatsData);
}

// A negative amount hurts and a positive one heals; a downed player ignores both until Revivir.
// The sum is made in a wider type, so extreme amounts cannot overflow.
void Scr_PlayerStats::HealthPlayer(int amount) {
    if (isDown_) return;
    long long health = static_cast<long long>(healthPlayer) + amount;

    if (amount < 0) {
        if (engine::Animator* anim = animator.get()) anim->setTrigger("RecibirDano");
        if (auto* camera = getComponent<Scr_CameraThirdPerson>()) camera->TriggerHitShake();
        playRandom(audioSource.get(), hitSounds, hitVolume);
        // Both damage events go out before healthPlayer is written, so their listeners still read
        // the health from before the hit. They report the full amount, not what was left to lose:
        // 50 damage at 30 health reports 50.
        OnAlgunJugadorDañado.raise(*this, -static_cast<float>(amount));
        OnDañoRecibido.raise(negated(amount));
    }

    const long long maximum = playerStatsData ? playerStatsData->maxHealthPlayer : INT_MAX;
    // The upper bound is kept at zero or more because clamp requires its low bound not to exceed
    // the high one. Health 30 with -50 gives -20, stored as 0.
    healthPlayer = saturate(std::clamp<long long>(health, 0, std::max<long long>(0, maximum)));
    healthSmooth = static_cast<float>(healthPlayer);
    // Healing restarts the delay as well as damage. healthSmooth was realigned just above, so
    // regeneration resumes from the new value.
    regenTimer = regenDelay;
    isRegenPlaying = false;
    OnHealthChanged.raise();

    if (healthPlayer == 0) {
        // Set before the event goes out, so listeners already see a downed player, and the check
        // at the top keeps further hits from raising it again.
        isDown_ = true;
        if (IMovimientoJugador* movement = playerController.get()) movement->PermitirMovimiento(false);
        if (engine::Animator* anim = animator.get()) {
            anim->setBool("EnKO", true);
            anim->setTrigger("Morir");
        }
        OnPlayerDown.raise();
    }
}

void Scr_PlayerStats::handleRegeneration() {
    if (!playerStatsData) return;
    // Passive healing stops at this share of the maximum, rounded down: 0.5 of 75 gives 37. Health
    // already above it is left as it is.
    const int ceiling =
        floorToInt(regenPasivaMaxPorcentaje * static_cast<float>(playerStatsData->maxHealthPlayer));
    // A downed player waits for the revive: no regeneration, no loop sound.
    if (isDown_ || regenBloqueada || healthPlayer >= ceiling) {
        isRegenPlaying = false;
        return;
    }
    // The timer is not rearmed while healing, so once it runs out health rises every frame until
    // something sets the delay again.
    regenTimer -= engine::Time::deltaTime();
    if (regenTimer > 0) return;

    startRegenSound();
    // healthSmooth carries the fractions an int would lose. At 5 points per second and 0.02 s
    // frames it gains 0.1 a frame, so healthPlayer and its event move about once in ten frames.
    healthSmooth = engine::moveTowards(healthSmooth, static_cast<float>(ceiling),
                                       regenSpeed * engine::Time::deltaTime());
    const int whole = floorToInt(healthSmooth);
    if (whole != healthPlayer) {
        healthPlayer = whole;
        OnHealthChanged.raise();
    }
}

void Scr_PlayerStats::startRegenSound() {
    // Called on every healing frame; the flag lets the first call through and turns the rest away
    // while the loop runs.
    if (isRegenPlaying || !regenAudioSource || !regenAudioSourceB) return;
    std::vector<ClipRef> clips;
    // Empty entries are dropped because the loop reads each clip's length and takes the index
    // modulo the count.
    for (const ClipRef& c : regenSounds)
        if (c) clips.push_back(c);
    if (clips.empty()) return;
    regenSoundIndex = 0;
    // One loop at a time: an earlier one may still be in its last wait.
    stopRoutine(regenRoutine_);
    regenRoutine_ = startRoutine(regenSoundLoop(std::move(clips)));
}

// Alternates the two sources, each clip starting when the one before has 15 % left to play.
engine::Routine Scr_PlayerStats::regenSoundLoop(std::vector<ClipRef> clips) {
    const int count = static_cast<int>(clips.size());
    auto playOn = [&](const engine::Ref<engine::AudioSource>& source) {
        const ClipRef& clip = clips[static_cast<std::size_t>(regenSoundIndex % count)];
        regenSoundIndex = (regenSoundIndex + 1) % count;
        if (engine::AudioSource* s = source.get()) {
            s->clip = clip;
            s->play();
        }
        return clip;
    };

    // This flag is also the stop signal. Clearing it elsewhere ends the loop when its current wait
    // is over, not at once.
    isRegenPlaying = true;
    if (engine::GameObject* vfx = healingPropioVFX.get()) vfx->setActive(true);
    bool onA = true;
    ClipRef current = playOn(regenAudioSource);
    while (isRegenPlaying) {
        const float length = current->length;
        const float lead = length * (1.0f - RegenOverlapRatio);
        // Every pass waits at least a frame, so clips of no length cannot hold the frame forever.
        if (lead > 0)
            co_await engine::wait::seconds(lead);
        else
            co_await engine::wait::nextFrame();
        // Regeneration may have ended during the wait; without this check one more clip would
        // start.
        if (!isRegenPlaying) break;
        const engine::Ref<engine::AudioSource>& next = onA ? regenAudioSourceB : regenAudioSource;
        current = playOn(next);
        if (length * RegenOverlapRatio > 0) co_await engine::wait::seconds(length * RegenOverlapRatio);
        onA = !onA;
    }
    if (engine::AudioSource* a = regenAudioSource.get()) a->stop();
    if (engine::AudioSource* b = regenAudioSourceB.get()) b->stop();
    if (engine::GameObject* vfx = healingPropioVFX.get()) vfx->setActive(false);
}

void Scr_PlayerStats::handleFootsteps() {
    if (isDown_ || isFrozen) return;
    engine::AudioSource* source = walkAudioSource.get();
    const IMovimientoJugador* movement = playerController.get();
    if (!source || !movement || !playerStatsData || playerStatsData->walkSounds.empty()) return;
    if (!movement->EnSuelo() || !movement->CaminandoPorEntrada()) {
        // A zero timer makes the first step sound as soon as walking on the ground resumes.
        walkSoundTimer = 0;
        return;
    }
    walkSoundTimer -= engine::Time::deltaTime();
    if (walkSoundTimer > 0) return;
    playRandom(source, playerStatsData->walkSounds, walkVolume);
    walkSoundTimer =
        engine::Random::range(playerStatsData->walkSoundMinInterval, playerStatsData->walkSoundMaxInterval);
}

// Undoes what reaching zero health did: the down flag, the movement lock and the knocked-out pose.
// Called on a standing player with a definition, it simply refills the health.
void Scr_PlayerStats::Revivir() {
    isDown_ = false;
    if (playerStatsData) {
        healthPlayer = playerStatsData->maxHealthPlayer;
        healthSmooth = static_cast<float>(healthPlayer);
    }
    // A freeze still running gives the movement back when it ends.
    if (IMovimientoJugador* movement = playerController.get(); movement && !isFrozen)
        movement->PermitirMovimiento(true);
    OnHealthChanged.raise();
    if (engine::Animator* anim = animator.get()) {
        anim->setBool("EnKO", false);
        anim->setTrigger("Revivir");
    }
}

void Scr_PlayerStats::OnKill() {
    killCount++;
    OnKillCounted.raise();
    playRandom(audioSource.get(), killSounds, 1.0f);
}

void Scr_PlayerStats::onDisable() {
    salirDelRegistro();
    // Deactivation stops the effect routines before their ends run: undo here what those ends would.
    stopRoutine(freezeRoutine_);
    stopRoutine(slowRoutine_);
    // A burn keeps no state outside its routine, so stopping it needs no undoing; the ticks still
    // due are lost, not resumed on enabling.
    stopRoutine(burnRoutine_);
    slowMultiplier = 1;
    // The regeneration loop goes too; its sources and effect end as at the loop's own end.
    stopRoutine(regenRoutine_);
    isRegenPlaying = false;
    if (engine::AudioSource* a = regenAudioSource.get()) a->stop();
    if (engine::AudioSource* b = regenAudioSourceB.get()) b->stop();
    if (engine::GameObject* vfx = healingPropioVFX.get()) vfx->setActive(false);
    if (!isFrozen) return;
    isFrozen = false;
    if (engine::Animator* anim = animator.get()) anim->setBool("Frozen", false);
    if (IMovimientoJugador* movement = playerController.get();
        movement && !isDown_ && !gameObject().destroyed())
        movement->PermitirMovimiento(true);
}

// A freeze replaces a slow. The multiplier is reset by hand because a stopped routine does not
// reach its own reset. A second freeze restarts the time instead of adding to it: 3 s applied
// during an earlier freeze ends 3 s from now.
void Scr_PlayerStats::Freeze(float duration) {
    stopRoutine(slowRoutine_);
    slowMultiplier = 1;
    stopRoutine(freezeRoutine_);
    freezeRoutine_ = startRoutine(freezeRoutine(duration));
}

engine::Routine Scr_PlayerStats::freezeRoutine(float duration) {
    isFrozen = true;
    if (IMovimientoJugador* movement = playerController.get()) movement->PermitirMovimiento(false);
    if (engine::Animator* anim = animator.get()) anim->setBool("Frozen", true);
    co_await engine::wait::seconds(duration);
    isFrozen = false;
    if (engine::Animator* anim = animator.get()) anim->setBool("Frozen", false);
    // A player downed while frozen stays locked here; Revivir gives the movement back.
    if (IMovimientoJugador* movement = playerController.get(); movement && !isDown_)
        movement->PermitirMovimiento(true);
}

void Scr_PlayerStats::Ralentizar(float factor, float duracion) {
    // A NaN or infinite factor would make the speed NaN.
    if (isFrozen || !std::isfinite(factor)) return;
    // The newest slow wins, even over a stronger or longer one.
    stopRoutine(slowRoutine_);
    slowRoutine_ = startRoutine(slowRoutine(factor, duracion));
}

engine::Routine Scr_PlayerStats::slowRoutine(float factor, float duracion) {
    // The factor is the share of speed removed: 0.3 leaves 0.7 of it. Clamping makes 1.5 a full
    // stop and keeps a negative factor from speeding the player up.
    slowMultiplier = std::clamp(1.0f - factor, 0.0f, 1.0f);
    co_await engine::wait::seconds(duracion);
    slowMultiplier = 1;
}

void Scr_PlayerStats::AplicarQuemadura(int dañoPorTick, float intervalo, float duracion) {
    // A burn that never advances would tick every frame for ever.
    if (!(intervalo > 0)) return;
    stopRoutine(burnRoutine_);
    burnRoutine_ = startRoutine(burnRoutine(dañoPorTick, intervalo, duracion));
}

engine::Routine Scr_PlayerStats::burnRoutine(int damage, float intervalo, float duracion) {
    // Ticks are counted, not summed, so 4 s at 1 s intervals is exactly four ticks.
    for (int ticks = 0; static_cast<float>(ticks) * intervalo < duracion; ++ticks) {
        co_await engine::wait::seconds(intervalo);
        HealthPlayer(negated(damage));
    }
}

void Scr_PlayerStats::PlayEnemyHitSound() {
    lastHitEnemyTime = engine::Time::time();
    engine::AudioSource* source = hitEnemyAudioSource.get();
    if (!source || !hitEnemySound) return;
    // Each hit in a streak sounds higher up to the cap. With base 1, increment 0.25 and maximum
    // 1.5, hits play at 1, 1.25 and 1.5, and the count then stays at 2.
    const float pitch = std::min(pitchBase + pitchIncrement * static_cast<float>(hitStreakCount), pitchMax);
    source->pitch = pitch;
    source->playOneShot(hitEnemySound, 2.5f);
    if (pitch < pitchMax) hitStreakCount++;
}

void Scr_PlayerStats::ResetHitStreak() { hitStreakCount = 0; }

// The streak is dropped once the time since the last hit exceeds the limit, so the next hit starts
// from the base pitch.
void Scr_PlayerStats::HandleHitStreakTimeout() {
    if (hitStreakCount > 0 && engine::Time::time() - lastHitEnemyTime > tiempoParaReiniciarAgudez)
        hitStreakCount = 0;
}

// Lifting the block waits out the full delay again instead of healing at once.
void Scr_PlayerStats::SetRegenBloqueada(bool bloqueada) {
    regenBloqueada = bloqueada;
    if (bloqueada)
        isRegenPlaying = false;
    else
        regenTimer = regenDelay;
}

void Scr_PlayerStats::StopRegenSound() { isRegenPlaying = false; }

void Scr_PlayerStats::onCollisionEnter(const engine::Collision& collision) {
    if (engine::GameObject* other = collision.gameObject()) handleBulletContact(*other);
}

void Scr_PlayerStats::onTriggerEnter(engine::Collider& other) { handleBulletContact(other.gameObject()); }

// Solid and trigger contacts both end here; objects that yield no projectile are ignored.
void Scr_PlayerStats::handleBulletContact(engine::GameObject& other) {
    if (IProyectil* bullet = IProyectil::DeContacto(other)) RecibirImpactoDeBala(*bullet);
}

void Scr_PlayerStats::RecibirImpactoDeBala(IProyectil& bala) {
    // The claim keeps a bullet that both touches and is swept into the character from hitting twice.
    if (bala.LadoDelDueño() != playerClass && bala.ReclamarDañoBase()) HealthPlayer(negated(bala.DañoBase()));
    bala.Consumir();
}

// Returns true just for the attack that downs the player: 25 damage at 20 health returns true, and
// a further attack on the downed player returns false.
bool Scr_PlayerStats::RecibirAtaque(int daño, const FuenteDeDaño& fuente) {
    (void)fuente;
    const bool enPie = !isDown_;
    HealthPlayer(negated(daño));
    return enPie && isDown_;
}
