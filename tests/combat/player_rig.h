#pragma once
// The player character as the combat tests build it: a template with the character controller, the
// stats, the movement and the camera (the way the content would author it), a floor, a main camera
// and, when asked, the HUD. Instantiating the template exercises the same copy the spawner does.
#include <glm/vec3.hpp>
#include <memory>

#include "combat/Scr_CameraThirdPerson.h"
#include "combat/Scr_PlayerMovement.h"
#include "combat/Scr_PlayerStats.h"
#include "combat/Scr_PlayerUI.h"
#include "data/Scrb_PlayerStats.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"

namespace combat_test {

inline std::shared_ptr<Scrb_PlayerStats> plantDefinition() {
    auto d = std::make_shared<Scrb_PlayerStats>();
    d->speed = 5;
    d->gravity = -9.81f;
    d->jumpHeight = 5;
    d->maxHealthPlayer = 100;
    return d;
}

inline std::shared_ptr<const engine::AnimatorController> locomotionController() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "Player";
    using T = engine::AnimatorParameterType;
    for (const char* b : {"isWalking", "isSaltando", "isCayendo", "EnKO", "Frozen"})
        c->parameters.push_back({b, T::Bool});
    for (const char* f : {"moveX", "moveZ"}) c->parameters.push_back({f, T::Float});
    for (const char* t : {"RecibirDano", "Morir", "Revivir"}) c->parameters.push_back({t, T::Trigger});
    c->states.push_back({"Idle"});
    return c;
}

// A floor whose top is at y = 0.
inline engine::GameObject& buildFloor(float size = 400) {
    engine::GameObject& floor = engine::GameObject::create("Floor");
    floor.layer = engine::LayerMask::kGround;
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<engine::BoxCollider>().setSize({size, 1, size});
    return floor;
}

inline engine::Camera& buildMainCamera() {
    engine::GameObject& o = engine::GameObject::create("Main Camera");
    o.tag = "MainCamera";
    return o.addComponent<engine::Camera>();
}

struct PlayerTemplate {
    engine::GameObject* root = nullptr;
    Scr_PlayerStats* stats = nullptr;
    Scr_PlayerMovement* movement = nullptr;
    Scr_CameraThirdPerson* camera = nullptr;  // null when built without one
};

inline PlayerTemplate buildPlayerTemplate(bool withCamera = true) {
    PlayerTemplate t;
    engine::GameObject& root = engine::GameObject::createTemplate("Player");
    root.tag = "Player";
    root.layer = engine::LayerMask::kPlayer;
    t.root = &root;

    engine::GameObject& ground = engine::GameObject::createTemplate("GroundCheck");
    ground.transform().setParent(&root.transform());
    ground.transform().setLocalPosition({0, -1, 0});
    engine::GameObject& model = engine::GameObject::createTemplate("Model");
    model.transform().setParent(&root.transform());
    engine::Animator& animator = model.addComponent<engine::Animator>();
    animator.setController(locomotionController());

    root.addComponent<engine::CharacterController>();
    engine::AudioSource& jumpSource = root.addComponent<engine::AudioSource>();
    jumpSource.playOnAwake = false;

    t.stats = &root.addComponent<Scr_PlayerStats>();
    t.stats->playerStatsData = plantDefinition();
    t.movement = &root.addComponent<Scr_PlayerMovement>();
    t.movement->groundCheck = &ground.transform();
    t.movement->groundMask = 1 << engine::LayerMask::kGround;
    t.movement->animator = &animator;
    if (withCamera) t.camera = &root.addComponent<Scr_CameraThirdPerson>();
    return t;
}

struct Player {
    engine::GameObject* root = nullptr;
    Scr_PlayerStats* stats = nullptr;
    Scr_PlayerMovement* movement = nullptr;
    Scr_CameraThirdPerson* camera = nullptr;
    engine::CharacterController* controller = nullptr;
    engine::Animator* animator = nullptr;

    glm::vec3 position() const { return root->transform().position(); }
};

// Standing on the floor at x, z (the capsule's centre 1 m up).
inline Player spawnPlayer(const PlayerTemplate& t, glm::vec3 at = {0, 0, 0}) {
    engine::GameObject& o = engine::instantiate(*t.root, at + glm::vec3(0, 1.0f, 0), glm::quat(1, 0, 0, 0));
    Player p;
    p.root = &o;
    p.stats = o.getComponent<Scr_PlayerStats>();
    p.movement = o.getComponent<Scr_PlayerMovement>();
    p.camera = o.getComponent<Scr_CameraThirdPerson>();
    p.controller = o.getComponent<engine::CharacterController>();
    p.animator = o.getComponentInChildren<engine::Animator>();
    return p;
}

// A HUD with the health and kill texts, bound to nothing yet.
struct Hud {
    Scr_PlayerUI* ui = nullptr;
    engine::Text* health = nullptr;
    engine::Text* kills = nullptr;
};

inline Hud buildHud() {
    engine::GameObject& canvas = engine::GameObject::create("PlayerHUD");
    auto text = [&](const char* name) -> engine::Text& {
        engine::GameObject& o = engine::GameObject::create(name);
        o.transform().setParent(&canvas.transform(), false);
        return o.addComponent<engine::Text>();
    };
    Hud h;
    h.health = &text("Health");
    h.kills = &text("Kills");
    // References are editor data: set before the HUD wakes, as a loaded scene would have them.
    canvas.setActive(false);
    h.ui = &canvas.addComponent<Scr_PlayerUI>();
    h.ui->healthText = h.health;
    h.ui->killsTexto = h.kills;
    canvas.setActive(true);
    return h;
}

}  // namespace combat_test
