/*
 * Shows one player's state on screen, from binding to redrawing. A player arrives through
 * SetPlayer, called directly or by TomarJugadorSinHud, and from then on its health and kill events
 * trigger redraws, while update polls the heart, ammo, crosshair and vignette each frame. Damage
 * numbers come from a game-wide event instead and appear only on the HUD held in instance_.
 * Floating numbers, kill icons and cooldowns run as routines on this component. awake has to run
 * before a player is bound, because it clears the subscriptions and records the scales that later
 * animations multiply.
 */
#include "combat/Scr_PlayerUI.h"

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <string>

#include "combat/Scr_PlayerStats.h"
#include "combat/Scr_WeaponController.h"
#include "data/EventosDeCombate.h"
#include "data/ITeamMember.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/static_reset.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/math/math_util.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"

namespace {
constexpr int kRightMouseButton = 1;
}  // namespace

engine::Ref<Scr_PlayerUI> Scr_PlayerUI::instance_;
engine::Event<Scr_PlayerStats*> Scr_PlayerUI::OnPlayerAssigned;
// Clears both statics together, so neither the last HUD nor listeners of OnPlayerAssigned carry
// over past a reset.
const bool Scr_PlayerUI::resetRegistered_ = engine::StaticReset::add([] {
    instance_ = nullptr;
    OnPlayerAssigned.clear();
});

Scr_PlayerUI* Scr_PlayerUI::Instance() { return instance_.get(); }

Scr_PlayerStats* Scr_PlayerUI::CurrentPlayerStats() const { return playerStats.get(); }

void Scr_PlayerUI::awake() {
    // The last HUD to wake takes over. The game-wide handlers below compare themselves with
    // Instance(), so an older HUD goes quiet while staying subscribed.
    instance_ = this;
    // A copy of a HUD starts following nothing: the subscriptions it copied are its original's.
    numerosDeDaño_ = vidaSeguida_ = killsSeguidas_ = jugadorListo_ = {};
    // Cleared by hand and not through SoltarJugador, which would use the copied handles to unhook
    // the original HUD from its player.
    seguido_ = nullptr;
    // Only the HUD the game talks to shows the numbers.
    numerosDeDaño_ =
        EventosDeCombate::OnDañoInfligido.add([self = engine::Ref<Scr_PlayerUI>(this)](int daño) {
            if (Scr_PlayerUI* ui = self.get(); ui && ui == Instance()) ui->SpawnDamageUI(daño);
        });
    for (int i = 0; i < static_cast<int>(abilitySlots.size()); ++i) ResetSlotUI(i);
    // The resting scales are recorded once, because the pulse and the aim shrink are computed from
    // them every frame. Reading the current scale instead would compound the effect.
    if (engine::Image* heart = heartImageContainer.get()) originalScale = heart->transform().localScale();
    if (engine::Image* cross = crosshairImage.get()) crosshairOriginalScale = cross->transform().localScale();
    // Only configured here: PlayHeartbeatSound assigns the clip and starts it when health is low.
    engine::AudioSource& beat = gameObject().addComponent<engine::AudioSource>();
    beat.playOnAwake = false;
    beat.loop = true;
    beat.volume = heartbeatVolume;
    heartbeatSource = &beat;
    // Starts invisible, so HandleVignette fades it in from nothing.
    if (engine::Image* vignette = vignetteImage.get()) vignette->color = vignetteColor.withAlpha(0.0f);
    // Lower bound of the sideways drift drawn in riseAndFade: an offsetx of 100 gives -100.
    // Changing offsetx after this point moves only the upper bound.
    minOffsetx = -offsetx;
    // The player stats find the HUD whichever of the two comes first.
    jugadorListo_ =
        Scr_PlayerStats::OnJugadorListo.add([self = engine::Ref<Scr_PlayerUI>(this)](Scr_PlayerStats& s) {
            if (Scr_PlayerUI* ui = self.get(); ui && ui == Instance()) ui->TomarJugadorSinHud(s);
        });
    // Covers players that finished their start before this HUD existed; later ones come through
    // the subscription above. Players still waiting for their start are passed over because their
    // health is not set yet, and the search ends with the first one bound.
    for (const engine::Ref<Scr_PlayerStats>& r : Scr_PlayerStats::Registrados())
        if (Scr_PlayerStats* s = r.get(); s && s->haEmpezado() && TomarJugadorSinHud(*s)) break;
}

// Refuses when either side is already bound, so a HUD never drops its player for a newcomer and
// two HUDs do not compete for one player this way.
bool Scr_PlayerUI::TomarJugadorSinHud(Scr_PlayerStats& stats) {
    if (playerStats || stats.playerUI) return false;
    SetPlayer(stats.gameObject());
    return true;
}

// There may be no camera yet; HandleCrosshairColor looks again while this is empty.
void Scr_PlayerUI::start() { playerCamera = engine::Camera::main(); }

void Scr_PlayerUI::update() {
    if (!playerStats) return;
    // Goes before HandleHeartbeat, which reads the isBeating decided here from the current health.
    UpdateHeartUI();
    UpdateAmmoUI();
    HandleHeartbeat();
    UpdateCrosshairUI();
    HandleCrosshair();
    HandleCrosshairColor();
    HandleVignette();
}

// Both events are static and outlive the HUD. The handlers would do nothing once their weak
// reference is empty, but they would pile up with each HUD created.
void Scr_PlayerUI::onDestroy() {
    EventosDeCombate::OnDañoInfligido.remove(numerosDeDaño_);
    Scr_PlayerStats::OnJugadorListo.remove(jugadorListo_);
    SoltarJugador();
}

// Unsubscribes through seguido_ because playerStats is public and can be reassigned; seguido_
// remembers who really holds the subscriptions. With nobody followed it only clears empty handles,
// so calling it again is harmless.
void Scr_PlayerUI::SoltarJugador() {
    if (Scr_PlayerStats* antes = seguido_.get()) {
        antes->OnHealthChanged.remove(vidaSeguida_);
        antes->OnKillCounted.remove(killsSeguidas_);
    }
    vidaSeguida_ = killsSeguidas_ = {};
    seguido_ = nullptr;
}

// Lets go of the previous player, looks up stats and weapon on the object, subscribes, redraws and
// finally announces the binding. An object without stats leaves the HUD unbound: update stays idle
// and nothing is announced.
void Scr_PlayerUI::SetPlayer(engine::GameObject& playerObject) {
    SoltarJugador();
    playerStats = playerObject.getComponent<Scr_PlayerStats>();
    weaponController = playerObject.getComponent<Scr_WeaponController>();
    Scr_PlayerStats* stats = playerStats.get();
    if (!stats) {
        engine::Log::warning("Scr_PlayerUI: el objeto spawneado no tiene Scr_PlayerStats.");
        return;
    }
    // The stats report to this HUD through their events from now on; the handlers hold the HUD weakly.
    const engine::Ref<Scr_PlayerUI> self(this);
    seguido_ = stats;
    // The back reference is what makes TomarJugadorSinHud refuse this player for another HUD.
    stats->playerUI = this;
    vidaSeguida_ = stats->OnHealthChanged.add([self] {
        if (Scr_PlayerUI* ui = self.get()) ui->UpdateHeartUI();
    });
    // Kills are not polled in update, so this handler is what refreshes the number, along with one
    // icon per counted kill.
    killsSeguidas_ = stats->OnKillCounted.add([self] {
        if (Scr_PlayerUI* ui = self.get()) {
            ui->UpdateKillsUI();
            ui->SpawnKillIconUI();
        }
    });
    // One size check covers both indices: with fewer than two sprites the frame keeps the one it
    // has.
    if (engine::Image* frame = container.get(); frame && hudContainer.size() > 1)
        frame->sprite = stats->playerClass == NPC_Class::Zombie ? hudContainer[1] : hudContainer[0];
    // The events only report later changes, so the present state is drawn once now.
    UpdateHeartUI();
    UpdateCrosshairUI();
    UpdateAmmoUI();
    // Diagnostic only: the binding continues, and the refreshes skip whatever is not connected.
    if (const std::string missing = ReferenciasSinConectar(); !missing.empty())
        engine::Log::warning("Scr_PlayerUI: alguna referencia del HUD no está conectada todavía. Detalle: " +
                             missing);
    // Raised last, so listeners find the HUD already bound and drawn.
    OnPlayerAssigned.raise(stats);
}

// Repeats the conditions of UpdateHeartUI, UpdateCrosshairUI and UpdateAmmoUI to list only what
// they would need at this moment. A change to the conditions there has to be made here too, or the
// warning will mislead.
std::string Scr_PlayerUI::ReferenciasSinConectar() const {
    std::string missing;
    auto add = [&](bool connected, const char* name) {
        if (connected) return;
        if (!missing.empty()) missing += ", ";
        missing += name;
    };
    if (const Scr_PlayerStats* stats = playerStats.get()) {
        add(static_cast<bool>(healthText), "healthText");
        // At 0 health UpdateHeartUI stops after the number, so the heart image and its sprites are
        // not needed.
        if (const int health = stats->healthPlayer; health > 0) {
            add(static_cast<bool>(heartImageContainer), "heartImageContainer");
            // Same limits as UpdateHeartUI: 100 gives band 0, 99 gives band 1 and 49 gives band 2.
            const std::size_t band = health >= 100 ? 0 : health >= 50 ? 1 : 2;
            add(band < hudHeart.size(), band == 0   ? "hudHeart[0]"
                                        : band == 1 ? "hudHeart[1]"
                                                    : "hudHeart[2]");
        }
    }
    // Without a weapon or its data the weapon refreshes return early, so none of their references
    // counts as missing.
    if (const Scr_WeaponController* weapon = weaponController.get(); weapon && weapon->weaponData()) {
        add(static_cast<bool>(crosshairImage), "crosshairImage");
        add(static_cast<bool>(armaTexto), "armaTexto");
        add(static_cast<bool>(ammoTexto), "ammoTexto");
        add(static_cast<bool>(reloadSpinner), "reloadSpinner");
    }
    return missing;
}

void Scr_PlayerUI::SetCharacterIcon(engine::SpriteHandle icon) {
    engine::Image* image = characterIconImage.get();
    if (!image) return;
    // Tested before the handle is moved from on the next line; afterwards it could already be
    // empty.
    image->setEnabled(icon != nullptr);
    image->sprite = std::move(icon);
}

// Null is accepted: both refreshes then return early and the display keeps what it last showed.
void Scr_PlayerUI::SetWeaponController(Scr_WeaponController* controller) {
    weaponController = controller;
    UpdateAmmoUI();
    UpdateCrosshairUI();
}

void Scr_PlayerUI::SetVisibilidadUIVidaYHabilidades(bool visible) {
    if (engine::GameObject* vida = vidaUIContainer.get()) vida->setActive(visible);
    if (engine::GameObject* habilidades = habilidadesUIContainer.get()) habilidades->setActive(visible);
}

// By absolute health points, not by a fraction of the maximum.
void Scr_PlayerUI::UpdateHeartUI() {
    const Scr_PlayerStats* stats = playerStats.get();
    if (!stats) return;
    const int health = stats->healthPlayer;
    if (engine::Text* text = healthText.get()) text->text = std::to_string(health);
    // No heart sprite stands for 0, so only the number changes.
    if (health <= 0) return;

    // A sprite list too short for the band leaves the current heart in place.
    auto showHeart = [&](std::size_t i) {
        if (engine::Image* heart = heartImageContainer.get(); heart && i < hudHeart.size())
            heart->sprite = hudHeart[i];
    };
    // From 100 up the heart is still, from 50 to 99 it pulses gently, and from 1 to 49 it pulses
    // strongly with sound. A player with 120 of 200 points therefore shows the full heart. The
    // scale is restored here because the pulse may have stopped halfway through a beat.
    if (health >= 100) {
        showHeart(0);
        isBeating = false;
        if (engine::Image* heart = heartImageContainer.get()) heart->transform().setLocalScale(originalScale);
        StopHeartbeatSound();
    } else if (health >= 50) {
        showHeart(1);
        isBeating = true;
    } else {
        showHeart(2);
        isBeating = true;
        PlayHeartbeatSound();
    }
}

void Scr_PlayerUI::HandleHeartbeat() {
    if (!isBeating || !playerStats) return;
    engine::Image* heart = heartImageContainer.get();
    if (!heart) return;
    // Uses the same limit of 50 as UpdateHeartUI, so the strong pulse goes with the low heart.
    const bool low = playerStats->healthPlayer < 50;
    const float s = low ? beatScaleFuerte : beatScaleSuave;
    const float v = low ? beatSpeedFuerte : beatSpeedSuave;
    // The sine is shifted to 0..1, so the scale swings between 1 and s and never shrinks below the
    // resting size. With s = 1.35 the peak is 1.35 times that size; with v = 2.8 a full beat lasts
    // 2 / 2.8, about 0.71 seconds.
    const float k = 1 + (s - 1) * (0.5f * std::sin(v * engine::Time::time() * glm::pi<float>()) + 0.5f);
    heart->transform().setLocalScale(originalScale * k);
}

void Scr_PlayerUI::PlayHeartbeatSound() {
    engine::AudioSource* source = heartbeatSource.get();
    // Called every frame at low health. The clip already being set marks the loop as started;
    // without this test the sound would restart each frame.
    if (!source || !heartbeatFuerte || source->clip == heartbeatFuerte) return;
    source->clip = heartbeatFuerte;
    source->volume = heartbeatVolume;
    source->play();
}

// Runs every frame at full health: nothing to do once the source is silent and empty.
void Scr_PlayerUI::StopHeartbeatSound() {
    if (engine::AudioSource* source = heartbeatSource.get();
        source && (source->isPlaying() || source->clip)) {
        source->stop();
        // Emptying the clip is what lets PlayHeartbeatSound start the loop again later.
        source->clip = nullptr;
    }
}

void Scr_PlayerUI::UpdateKillsUI() {
    if (engine::Text* text = killsTexto.get(); text && playerStats)
        text->text = std::to_string(playerStats->killCount);
}

void Scr_PlayerUI::UpdateAmmoUI() {
    const Scr_WeaponController* weapon = weaponController.get();
    if (!weapon || !weapon->weaponData()) return;
    if (engine::Text* name = armaTexto.get()) name->text = weapon->weaponData()->weaponName;
    engine::Image* spinner = reloadSpinner.get();
    // During a reload the number is blanked and the spinner turns by frame time: at 360 degrees
    // per second, a frame of 0.02 seconds turns it 7.2 degrees.
    if (weapon->isReloading()) {
        if (engine::Text* ammo = ammoTexto.get()) ammo->text.clear();
        if (spinner) {
            spinner->setEnabled(true);
            spinner->transform().rotate({0.0f, 0.0f, -reloadSpinSpeed * engine::Time::deltaTime()});
        }
    } else {
        if (engine::Text* ammo = ammoTexto.get()) ammo->text = std::to_string(weapon->currentMag());
        if (spinner) {
            spinner->setEnabled(false);
            // The identity rotation, w first, so the next reload begins from the upright position.
            spinner->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
        }
    }
}

void Scr_PlayerUI::UpdateCrosshairUI() {
    const Scr_WeaponController* weapon = weaponController.get();
    if (!weapon || !weapon->weaponData()) return;
    if (engine::Image* cross = crosshairImage.get()) cross->sprite = weapon->weaponData()->crosshairSprite;
}

// The right button is read from the mouse itself: aiming with it is a desktop-only gesture.
void Scr_PlayerUI::HandleCrosshair() {
    engine::Image* cross = crosshairImage.get();
    if (!cross) return;
    // Both targets derive from the recorded scale, so repeated aiming does not shrink the
    // crosshair further.
    const glm::vec3 target = engine::Input::getMouseButton(kRightMouseButton)
                                 ? crosshairOriginalScale * crosshairAimScale
                                 : crosshairOriginalScale;
    engine::Transform& t = cross->transform();
    const glm::vec3 scale = t.localScale();
    // Covers a share of the remaining distance each frame: at speed 8 and 0.02 seconds that is
    // 0.16, taking a scale of 1 towards 0.5 down to 0.92. The clamp keeps frames longer than 0.125
    // seconds from overshooting.
    t.setLocalScale(scale +
                    (target - scale) * engine::clamp01(engine::Time::deltaTime() * crosshairAimSpeed));
}

void Scr_PlayerUI::HandleCrosshairColor() {
    engine::Image* cross = crosshairImage.get();
    const Scr_PlayerStats* stats = playerStats.get();
    if (!cross || !stats) return;
    // Covers a camera that did not exist at start or has gone since.
    if (!playerCamera) playerCamera = engine::Camera::main();
    const engine::Camera* camera = playerCamera.get();
    if (!camera) return;

    // Stays false when the ray hits nothing or an object without a side, so scenery keeps the
    // normal colour.
    bool overEnemy = false;
    engine::RaycastHit hit;
    if (engine::Physics::raycast(camera->transform().position(), camera->transform().forward(), hit,
                                 raycastDistance)) {
        // Only the collider's own object counts: a child collider of an NPC does not mark it.
        if (const engine::GameObject* o = hit.gameObject())
            if (const ITeamMember* member = o->getComponent<ITeamMember>())
                overEnemy = member->GetTeamClass() != stats->playerClass;
    }
    const engine::Color& target = overEnemy ? crosshairColorEnemigo : crosshairColorNormal;
    cross->color = engine::lerp(cross->color, target, engine::Time::deltaTime() * crosshairColorSpeed);
}

// Grows from 75 % health down and reaches its full alpha at zero.
void Scr_PlayerUI::HandleVignette() {
    engine::Image* vignette = vignetteImage.get();
    const Scr_PlayerStats* stats = playerStats.get();
    if (!vignette || !stats || !stats->playerStatsData) return;
    // A maximum of 0 would divide by zero: such a player reads as having no health at all.
    const int maxHealth = stats->playerStatsData->maxHealthPlayer;
    const float fraction =
        maxHealth > 0 ? static_cast<float>(stats->healthPlayer) / static_cast<float>(maxHealth) : 0.0f;
    // At 75 % health or more this is 0, at 37.5 % it is 0.5 and at zero it is 1. At half health it
    // is a third, which with a maximum alpha of 0.55 gives a target of about 0.18.
    const float a = engine::clamp01((0.75f - fraction) / 0.75f);
    const engine::Color target = vignetteColor.withAlpha(vignetteMaxAlpha * a);
    vignette->color = engine::lerp(vignette->color, target, vignetteSmooth * engine::Time::deltaTime());
}

// Places a copy of the prefab at the container's origin and hands it to a routine that moves,
// fades and destroys it. Without a prefab or container the number is skipped.
void Scr_PlayerUI::SpawnDamageUI(int damage) {
    const engine::GameObject* prefab = prefabDamageText.get();
    engine::GameObject* parent = containerDamage.get();
    if (!prefab || !parent) return;
    engine::GameObject& item = engine::instantiate(*prefab, &parent->transform());
    item.transform().setLocalPosition(glm::vec3(0.0f));
    engine::Text* text = item.getComponentInChildren<engine::Text>();
    if (!text) return;
    text->fontSize = static_cast<int>(std::lround(fontZisePrefab));  // the engine sizes text in whole points
    // Set before the routine starts, since riseAndFade reads the base colour once and afterwards
    // changes only its alpha.
    text->color = colorUIPrefab;
    text->text = std::to_string(damage);
    startRoutine(AnimateDamageText(&item, text));
}

void Scr_PlayerUI::SpawnKillIconUI() {
    const engine::GameObject* prefab = prefabKillIcon.get();
    engine::GameObject* parent = containerKillIcon.get();
    if (!prefab || !parent) return;
    engine::GameObject& item = engine::instantiate(*prefab, &parent->transform());
    item.transform().setLocalPosition(glm::vec3(0.0f));
    // Unlike the damage number, the icon keeps the colour of its prefab.
    if (engine::Image* image = item.getComponent<engine::Image>())
        startRoutine(AnimateKillIcon(&item, image));
}

engine::Routine Scr_PlayerUI::AnimateDamageText(engine::Ref<engine::GameObject> item,
                                                engine::Ref<engine::Text> text) {
    // Text and Image share the Graphic base, so one routine animates both and the wrappers only
    // supply their own timing and distance.
    co_await riseAndFade(item, engine::Ref<engine::Graphic>(text.get()), damageTextDuration,
                         damageTextRiseAmount, damageTextFadeDelay);
}

engine::Routine Scr_PlayerUI::AnimateKillIcon(engine::Ref<engine::GameObject> item,
                                              engine::Ref<engine::Image> image) {
    co_await riseAndFade(item, engine::Ref<engine::Graphic>(image.get()), killIconDuration,
                         killIconRiseAmount, killIconFadeDelay);
}

// Drifts sideways by a whole number of units and rises over its life, fully opaque until fadeDelay of it.
engine::Routine Scr_PlayerUI::riseAndFade(engine::Ref<engine::GameObject> item,
                                          engine::Ref<engine::Graphic> graphic, float duration, float rise,
                                          float fadeDelay) {
    const engine::Graphic* g = graphic.get();
    if (!item || !g) co_return;
    // Start position and colour are read once and each frame is computed from them, so no error
    // builds up over the animation.
    const glm::vec3 start = item->transform().localPosition();
    const engine::Color startColor = g->color;
    // Drawn once per item, so each one follows a straight line while several at a time spread
    // apart.
    const float drift = static_cast<float>(engine::Random::range(minOffsetx, offsetx));
    float elapsed = 0;
    while (elapsed < duration) {
        // Looked up again after every wait, because either object may have been destroyed while
        // the routine was suspended.
        engine::GameObject* o = item.get();
        engine::Graphic* shown = graphic.get();
        if (!o || !shown) co_return;
        const float t = elapsed / duration;
        o->transform().setLocalPosition(start + glm::vec3(t * drift, t * rise, 0.0f));
        // With a fadeDelay of 0.4, alpha is 1 up to t = 0.4, 0.5 at t = 0.7 and reaches 0 at t =
        // 1. fadeDelay has to stay below 1, as the divisor would otherwise be zero or negative.
        shown->color = startColor.withAlpha(1.0f - engine::clamp01((t - fadeDelay) / (1.0f - fadeDelay)));
        co_await engine::wait::nextFrame();
        // Time is added after the wait, so the first frame shows the item exactly at its start.
        elapsed += engine::Time::deltaTime();
    }
    if (engine::GameObject* o = item.get()) engine::destroy(*o);
}

bool Scr_PlayerUI::IsOnCooldown(int index) const {
    // An index outside the list, negative included, reads as not cooling down.
    if (index < 0 || index >= static_cast<int>(enCooldown.size())) return false;
    return enCooldown[static_cast<std::size_t>(index)];
}

void Scr_PlayerUI::SetAbilityIcons(const std::vector<engine::SpriteHandle>* icons) {
    if (!icons) return;
    // Stops at the shorter of the two lists: surplus icons are ignored and surplus slots keep
    // theirs. A null icon hides its image.
    for (std::size_t i = 0; i < icons->size() && i < abilitySlots.size(); ++i) {
        engine::Image* image = abilitySlots[i].spriteHabilidad.get();
        if (!image) continue;
        image->sprite = (*icons)[i];
        image->setEnabled((*icons)[i] != nullptr);
    }
}

void Scr_PlayerUI::StartCooldown(int index, float duracion) {
    startRoutine(CooldownRoutine(index, duracion));
}

engine::Routine Scr_PlayerUI::CooldownRoutine(int index, float duracion) {
    // Tested before the flag is raised, so an invalid index leaves no trace.
    if (index < 0 || index >= static_cast<int>(abilitySlots.size())) co_return;
    const std::size_t i = static_cast<std::size_t>(index);
    // The flags and the slots are separate lists that may differ in length, hence a check of its
    // own.
    if (i < enCooldown.size()) enCooldown[i] = true;
    if (engine::Image* overlay = abilitySlots[i].cooldownOverlay.get()) {
        overlay->setEnabled(true);
        overlay->setFillAmount(1);
    }
    float elapsed = 0;
    // The overlay empties as time passes: 1 second into a cooldown of 4 the fill is 0.75. A
    // duration of 0 or less skips the loop, and with it the division, and the slot is reset at
    // once.
    while (elapsed < duracion) {
        elapsed += engine::Time::deltaTime();
        if (engine::Image* overlay = abilitySlots[i].cooldownOverlay.get())
            overlay->setFillAmount(1 - engine::clamp01(elapsed / duracion));
        co_await engine::wait::nextFrame();
    }
    ResetSlotUI(index);
    if (i < enCooldown.size()) enCooldown[i] = false;
}

// Returns a slot to its ready look, both at awake and when a cooldown ends. White leaves the
// icon's sprite untinted.
void Scr_PlayerUI::ResetSlotUI(int index) {
    if (index < 0 || index >= static_cast<int>(abilitySlots.size())) return;
    const AbilitySlotUI& slot = abilitySlots[static_cast<std::size_t>(index)];
    if (engine::Image* icon = slot.spriteHabilidad.get()) icon->color = engine::Color::white();
    if (engine::Image* overlay = slot.cooldownOverlay.get()) {
        overlay->setFillAmount(0);
        overlay->setEnabled(false);
    }
}
