#pragma once
// Shared rig of the weapon and bullet tests: scripted fire input that lands inside a frame (touch edges
// count only in the frame they were recorded in), a bullet template, effect markers and simple targets.
#include <functional>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "ai/Scr_BasicNPC.h"
#include "ai/Scr_NpcBrain.h"
#include "ai/Scr_Plant.h"
#include "combat/GameInput.h"
#include "combat/Scr_Bullet.h"
#include "combat/Scr_PlayerStats.h"
#include "combat/Scr_PlayerUI.h"
#include "combat/Scr_WeaponController.h"
#include "data/Scrb_PlayerStats.h"
#include "data/Scrb_WeaponData.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/graphic.h"
#include "support/engine_fixture.h"
#include "support/guion_de_frame.h"
#include "support/jugador_de_prueba.h"

namespace weapon_test {

// Runs the actions queued for this frame before any weapon reads its input.
using GuionDeEntrada = testing_support::GuionDeFrame;

// Tags the instances of an effect template so a test can count them.
class Marca : public engine::Component {
public:
    HUERTO_COMPONENT(Marca)
    std::string tipo;
};

class WeaponFixture : public testing_support::EngineTest {
protected:
    static constexpr double kDt = 0.01;

    WeaponFixture() {
        setFrameTime(kDt);
        engine::Physics::setGravity(glm::vec3(0.0f));
        guion_ = &engine::GameObject::create("Guion").addComponent<GuionDeEntrada>();
    }

    void enElProximoFrame(std::function<void()> f) { guion_->pendientes.push_back(std::move(f)); }
    void apretar() {
        enElProximoFrame([] { GameInput::SetFireHeld(true); });
    }
    void soltar() {
        enElProximoFrame([] { GameInput::SetFireHeld(false); });
    }
    void apretarTecla(engine::KeyCode k) {
        enElProximoFrame([k] {
            GameInput::PressKey(k);
            GameInput::ReleaseKey(k);
        });
    }

    // A bullet template: no gravity, a small sphere (unless `conCollider` is false: then only the sweep
    // can find what it hits), tagged "Bullet" on the bullets' layer.
    engine::GameObject& plantillaBala(bool conCollider = true) {
        engine::GameObject& t = engine::GameObject::createTemplate("Bala");
        t.tag = "Bullet";
        t.layer = engine::LayerMask::kBullet;
        t.addComponent<Scr_Bullet>();
        t.addComponent<engine::RigidBody>().useGravity = false;
        if (conCollider) t.addComponent<engine::SphereCollider>().setRadius(0.05f);
        return t;
    }

    engine::GameObject& plantillaMarca(const std::string& tipo) {
        engine::GameObject& t = engine::GameObject::createTemplate(tipo);
        t.addComponent<Marca>().tipo = tipo;
        return t;
    }
    int contar(const std::string& tipo) {
        int n = 0;
        for (Marca* m : engine::findAll<Marca>())
            if (m->tipo == tipo) ++n;
        return n;
    }
    std::vector<Scr_Bullet*> balas() { return engine::findAll<Scr_Bullet>(); }

    // A plain automatic rifle with a big magazine.
    std::shared_ptr<Scrb_WeaponData> rifle() {
        auto d = std::make_shared<Scrb_WeaponData>();
        d->weaponName = "Rifle";
        d->modoDeDisparo = FireMode::Automatico;
        d->tipoDeArma = WeaponType::Weapon;
        d->damage = 10;
        d->fireRate = 0.1f;
        d->magSize = 1000;
        d->reloadTime = 1.0f;
        d->bulletForce = 50;
        d->randomizarPitch = false;
        d->prefabBullet = &plantillaBala();
        return d;
    }

    // The weapon on `portador` (a fresh object when none), muzzle 1 unit up looking along +z.
    Scr_WeaponController& crearArma(std::shared_ptr<Scrb_WeaponData> datos,
                                    engine::GameObject* portador = nullptr) {
        engine::GameObject& o = portador ? *portador : engine::GameObject::create("Arma");
        engine::GameObject& boca = engine::GameObject::create("Boca");
        boca.transform().setParent(&o.transform(), false);
        boca.transform().setLocalPosition(glm::vec3(0, 1, 0));
        Scr_WeaponController& w = o.addComponent<Scr_WeaponController>();
        w.objetoSpawn = &boca.transform();
        w.weaponData(std::move(datos));
        return w;
    }

    Scr_BasicNPC& crearNPC(const glm::vec3& pos, NPC_Class equipo, int salud) {
        engine::GameObject& o = engine::GameObject::create("NPC");
        o.tag = "NPC";
        o.layer = engine::LayerMask::kNpc;
        o.transform().setPosition(pos);
        o.addComponent<engine::BoxCollider>().setSize(glm::vec3(1, 2, 1));
        Scr_BasicNPC& npc = o.addComponent<Scr_BasicNPC>();
        npc.npcClass = equipo;
        npc.currentHealth = salud;
        return npc;
    }

    Scr_PlayerStats& crearJugador(const glm::vec3& pos, NPC_Class equipo, int salud) {
        return testing_support::crearJugador(pos, equipo, salud);
    }

    // A HUD whose damage numbers can be counted (children of its container).
    Scr_PlayerUI& crearHUD() {
        engine::GameObject& texto = engine::GameObject::createTemplate("Numero");
        texto.addComponent<engine::Text>();
        engine::GameObject& hud = engine::GameObject::create("HUD");
        engine::GameObject& contenedor = engine::GameObject::create("Numeros");
        contenedor_ = &contenedor;
        Scr_PlayerUI& ui = hud.addComponent<Scr_PlayerUI>();
        ui.prefabDamageText = &texto;
        ui.containerDamage = &contenedor;
        return ui;
    }
    // The damage numbers shown so far, as their texts.
    std::vector<std::string> numeros() {
        std::vector<std::string> out;
        if (!contenedor_) return out;
        for (engine::Text* t : contenedor_->getComponentsInChildren<engine::Text>()) out.push_back(t->text);
        return out;
    }

    double ahora() const { return engine::Time::timeAsDouble(); }

private:
    GuionDeEntrada* guion_ = nullptr;
    engine::GameObject* contenedor_ = nullptr;
};

}  // namespace weapon_test
