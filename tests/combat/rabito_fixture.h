#pragma once
// A small arena for the cat-tail tests: a wielder (stats, body capsule, camera, weapon with a muzzle),
// target NPCs, walls, projectile templates, and mouse helpers.
#include <memory>

#include "ai/Scr_BasicNPC.h"
#include "combat/Scr_Bullet.h"
#include "combat/Scr_BulletRaibotDeGato.h"
#include "combat/Scr_PlayerStats.h"
#include "combat/Scr_RabitoDeGato.h"
#include "combat/Scrb_RabitoDeGatoData.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "support/engine_fixture.h"

namespace rabito_test {

// Counts the projectiles made from a template: each copy's creation adds one.
class ContadorDeCopias : public engine::Component {
public:
    HUERTO_COMPONENT(ContadorDeCopias)
    static inline int copias = 0;
    void awake() override { ++copias; }
};

class RabitoTest : public testing_support::EngineTest {
protected:
    RabitoTest() { ContadorDeCopias::copias = 0; }

    struct Wielder {
        engine::GameObject* root = nullptr;
        Scr_PlayerStats* stats = nullptr;
        engine::CapsuleCollider* body = nullptr;
        engine::Camera* camera = nullptr;
        Scr_RabitoDeGato* weapon = nullptr;
        engine::Transform* muzzle = nullptr;
    };

    std::shared_ptr<Scrb_RabitoDeGatoData> data = std::make_shared<Scrb_RabitoDeGatoData>();

    // At the origin facing +Z: weapon and camera 1 up (inside the body, so the centre ray skips it),
    // muzzle 0.6 ahead of the weapon plus `muzzleSide` to the right. The weapon is configured while
    // its object is still inactive, as an editor-made character would be.
    Wielder spawnWielder(NPC_Class side = NPC_Class::Plant, engine::GameObject* projectile = nullptr,
                         float muzzleSide = 0) {
        Wielder w;
        w.root = &engine::GameObject::create("Jugador");
        w.root->tag = "Player";
        auto statsData = std::make_shared<Scrb_PlayerStats>();
        statsData->maxHealthPlayer = 100;
        w.stats = &w.root->addComponent<Scr_PlayerStats>();
        w.stats->playerStatsData = statsData;
        w.stats->playerClass = side;
        w.body = &w.root->addComponent<engine::CapsuleCollider>();
        w.body->setRadius(0.4f);
        w.body->setHeight(2.0f);
        w.body->setCenter({0, 1, 0});

        auto& cam = engine::GameObject::create("Camara");
        cam.transform().setPosition({0, 1, 0});
        w.camera = &cam.addComponent<engine::Camera>();

        auto& weaponObj = engine::GameObject::create("Rabito");
        weaponObj.setActive(false);
        weaponObj.transform().setParent(&w.root->transform(), false);
        weaponObj.transform().setLocalPosition({0, 1, 0});
        auto& muzzle = engine::GameObject::create("Boca");
        muzzle.transform().setParent(&weaponObj.transform(), false);
        muzzle.transform().setLocalPosition({muzzleSide, 0, 0.6f});
        w.muzzle = &muzzle.transform();

        w.weapon = &weaponObj.addComponent<Scr_RabitoDeGato>();
        w.weapon->weaponData = data;
        w.weapon->prefabBullet = projectile;
        w.weapon->objetoSpawn = &muzzle.transform();
        w.weapon->cameraTransform = &cam.transform();
        weaponObj.setActive(true);
        return w;
    }

    Scr_BasicNPC& spawnNpc(glm::vec3 position, NPC_Class side = NPC_Class::Zombie, const char* tag = "NPC") {
        auto& o = engine::GameObject::create("NPC");
        o.tag = tag;
        o.transform().setPosition(position);
        o.addComponent<engine::BoxCollider>().setSize({0.6f, 2.0f, 0.6f});
        auto& npc = o.addComponent<Scr_BasicNPC>();
        npc.npcClass = side;
        npc.currentHealth = 1000;
        return npc;
    }

    engine::GameObject& spawnWall(glm::vec3 position, glm::vec3 size = {6, 6, 1}) {
        auto& o = engine::GameObject::create("Pared");
        o.transform().setPosition(position);
        o.addComponent<engine::BoxCollider>().setSize(size);
        return o;
    }

    engine::GameObject& bulletTemplate() {
        auto& t = engine::GameObject::createTemplate("Bala");
        t.tag = "Bullet";
        t.addComponent<engine::SphereCollider>().setRadius(0.1f);
        t.addComponent<engine::RigidBody>().useGravity = false;
        t.addComponent<Scr_Bullet>();
        t.addComponent<ContadorDeCopias>();
        return t;
    }

    engine::GameObject& spikeTemplate(int damage, NPC_Class owner = NPC_Class::Plant) {
        auto& t = engine::GameObject::createTemplate("Pua");
        t.addComponent<engine::SphereCollider>().setRadius(0.05f);
        t.addComponent<engine::RigidBody>().useGravity = false;
        auto& spike = t.addComponent<Scr_BulletRaibotDeGato>();
        spike.damage = damage;
        spike.ownerClass = owner;
        t.addComponent<ContadorDeCopias>();
        return t;
    }

    // The mouse changes are sampled at the start of the next frame, which this steps.
    void pressFire() {
        engine::Input::device().pressMouseButton(0);
        stepFrames(1);
    }
    void releaseFire() {
        engine::Input::device().releaseMouseButton(0);
        stepFrames(1);
    }
    void click() {
        pressFire();
        releaseFire();
    }
    void aim(bool on) {
        if (on)
            engine::Input::device().pressMouseButton(1);
        else
            engine::Input::device().releaseMouseButton(1);
        stepFrames(1);
    }

    // Messages equal to text (not merely containing it).
    int logged(const std::string& text) {
        int n = 0;
        for (const auto& e : log().entries()) n += e.text == text ? 1 : 0;
        return n;
    }
};

}  // namespace rabito_test
