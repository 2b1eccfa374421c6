#pragma once
// The local player's in-match HUD: health and heart, damage vignette, kills, kill icons, damage numbers,
// ability slots, the weapon display and the crosshair. The most recently created HUD is the one the game
// talks to.
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/math/color.h"
#include "engine/ui/ui_assets.h"

namespace engine {
class AudioSource;
class Camera;
class Graphic;
class Image;
class Text;
}  // namespace engine

class Scr_PlayerStats;
class Scr_WeaponController;

class Scr_PlayerUI : public engine::Component {
public:
    HUERTO_COMPONENT(Scr_PlayerUI)

    struct AbilitySlotUI {
        engine::Ref<engine::Image> spriteHabilidad;
        engine::Ref<engine::Image> cooldownOverlay;  // fill shows the cooldown left; shown only during one
    };

    // The most recent HUD still alive, or null.
    static Scr_PlayerUI* Instance();
    // A player was bound to the HUD.
    static engine::Event<Scr_PlayerStats*> OnPlayerAssigned;

    engine::Ref<engine::GameObject> habilidadesUIContainer;
    std::vector<AbilitySlotUI> abilitySlots = std::vector<AbilitySlotUI>(3);
    std::vector<bool> enCooldown = std::vector<bool>(3, false);
    engine::Ref<engine::Image> characterIconImage;

    engine::Ref<engine::GameObject> vidaUIContainer;
    std::vector<engine::SpriteHandle> hudHeart;  // full, medium, low health
    engine::Ref<engine::Image> heartImageContainer;
    engine::Ref<engine::Text> healthText;
    float beatScaleSuave = 1.15f;
    float beatScaleFuerte = 1.35f;
    float beatSpeedSuave = 1.5f;
    float beatSpeedFuerte = 2.8f;
    engine::AudioClipPtr heartbeatFuerte;  // looped below 50 health
    float heartbeatVolume = 1;

    std::vector<engine::SpriteHandle> hudContainer;  // frame by side: Plant, Zombie
    engine::Ref<engine::Image> container;

    engine::Ref<engine::Image> crosshairImage;
    float crosshairAimScale = 0.5f;
    float crosshairAimSpeed = 8;
    engine::Color crosshairColorNormal = engine::Color::white();
    engine::Color crosshairColorEnemigo = engine::Color::red();
    float crosshairColorSpeed = 10;

    engine::Ref<engine::Text> armaTexto;
    engine::Ref<engine::Text> ammoTexto;
    engine::Ref<engine::Image> reloadSpinner;
    float reloadSpinSpeed = 360;  // degrees per second
    engine::Ref<engine::Text> killsTexto;
    float raycastDistance = 100;

    engine::Ref<engine::Image> vignetteImage;
    engine::Color vignetteColor{0.6f, 0.0f, 0.0f, 1.0f};
    float vignetteMaxAlpha = 0.55f;
    float vignetteSmooth = 4;

    engine::Color colorUIPrefab = engine::Color::clear();
    float fontZisePrefab = 36;
    engine::Ref<engine::GameObject> containerDamage;
    engine::Ref<engine::GameObject> prefabDamageText;
    int offsetx = 100;  // numbers and icons drift sideways by a whole number in [-offsetx, offsetx)
    float damageTextDuration = 1.2f;
    float damageTextRiseAmount = 80;
    float damageTextFadeDelay = 0.4f;  // fraction of the life before the fade starts
    engine::Ref<engine::GameObject> containerKillIcon;
    engine::Ref<engine::GameObject> prefabKillIcon;
    float killIconDuration = 1.2f;
    float killIconRiseAmount = 80;
    float killIconFadeDelay = 0.4f;

    engine::Ref<Scr_PlayerStats> playerStats;
    engine::Ref<Scr_WeaponController> weaponController;

    glm::vec3 originalScale{1.0f};
    glm::vec3 crosshairOriginalScale{1.0f};
    bool isBeating = false;
    engine::Ref<engine::AudioSource> heartbeatSource;
    engine::Ref<engine::Camera> playerCamera;
    int minOffsetx = -100;

    Scr_PlayerStats* CurrentPlayerStats() const;

    void SetPlayer(engine::GameObject& playerObject);
    // Null hides the icon.
    void SetCharacterIcon(engine::SpriteHandle icon);
    void SetWeaponController(Scr_WeaponController* controller);
    void SetVisibilidadUIVidaYHabilidades(bool visible);
    void UpdateHeartUI();
    void UpdateKillsUI();
    void UpdateAmmoUI();
    void UpdateCrosshairUI();
    void HandleHeartbeat();
    void SpawnKillIconUI();
    void SpawnDamageUI(int damage);
    bool IsOnCooldown(int index) const;
    // Nothing for no list.
    void SetAbilityIcons(const std::vector<engine::SpriteHandle>* icons);
    void StartCooldown(int index, float duracion);
    void ResetSlotUI(int index);

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    // Stops following the bound player's health and kill events.
    void SoltarJugador();
    // Binds a started player that has no live HUD, when this HUD has no player; whether it did.
    bool TomarJugadorSinHud(Scr_PlayerStats& stats);
    void HandleCrosshair();
    void HandleCrosshairColor();
    void HandleVignette();
    void PlayHeartbeatSound();
    void StopHeartbeatSound();
    // The references the heart, crosshair and ammo refreshes would use right now but are not connected.
    std::string ReferenciasSinConectar() const;
    engine::Routine AnimateDamageText(engine::Ref<engine::GameObject> item, engine::Ref<engine::Text> text);
    engine::Routine AnimateKillIcon(engine::Ref<engine::GameObject> item, engine::Ref<engine::Image> image);
    engine::Routine riseAndFade(engine::Ref<engine::GameObject> item, engine::Ref<engine::Graphic> graphic,
                                float duration, float rise, float fadeDelay);
    engine::Routine CooldownRoutine(int index, float duracion);

    engine::Subscription numerosDeDaño_;
    engine::Subscription jugadorListo_;
    engine::Ref<Scr_PlayerStats> seguido_;  // the player whose events these follow
    engine::Subscription vidaSeguida_;
    engine::Subscription killsSeguidas_;

    static engine::Ref<Scr_PlayerUI> instance_;
    static const bool resetRegistered_;
};
