#pragma once
// The overlay a match opens with: for a fixed time of real seconds it shows random tips, keeps the cursor
// free and holds the freshly spawned player still, unarmed and without abilities.
#include <string>
#include <vector>

#include "data/IPantallaDeCarga.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/static_reset.h"

namespace engine {
class Animator;
class GameObject;
class Text;
}  // namespace engine
class Scr_Abilities;
class Scr_PlayerMovement;
class Scr_WeaponController;

class Scr_LoadingScreen : public engine::Component, public IPantallaDeCarga {
public:
    HUERTO_COMPONENT(Scr_LoadingScreen)

    static constexpr const char* triggerTerminarCarga = "TerminarCarga";

    engine::Ref<engine::Animator> panelAnimator;
    float tiempoDeCarga = 15;  // real seconds
    engine::Ref<engine::Text> textoConsejo;
    std::vector<std::string> consejos;
    float intervaloConsejos = 7.6f;  // real seconds
    engine::Ref<Scr_PlayerMovement> playerMovement;
    engine::Ref<Scr_WeaponController> weaponController;
    engine::Ref<Scr_Abilities> abilities;
    bool cargaTerminada = false;
    int ultimoIndiceConsejo = -1;

    // One-shot: the next loading screen removes itself at creation (the pause menu's restart sets it).
    static inline bool saltarPantallaDeCarga = false;
    // True while a loading screen is up; the pause menu ignores Escape then.
    static inline bool pantallaDeCargaActiva = false;

    void awake() override;
    void start() override;
    void update() override;
    void onEnable() override;
    void onDisable() override;

    // Takes the player's three components from the object itself and locks them unless loading ended.
    void SetPlayer(engine::GameObject* obj) override;
    void BloquearJugador(bool bloquear);
    void TerminarCarga();
    void AplicarCursorDeCarga();

    engine::Routine RutinaCarga();
    engine::Routine RutinaConsejos();

private:
    void MostrarConsejoAleatorio();

    static inline const bool resetRegistered_ = engine::StaticReset::add([] {
        saltarPantallaDeCarga = false;
        pantallaDeCargaActiva = false;
    });
};
