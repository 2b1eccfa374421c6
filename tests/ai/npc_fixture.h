#pragma once
// Shared rig of the basic NPC tests: a flat walkable floor, an NPC template with an agent, an animator
// and its own definition, players, plants and bean bombs, and a way to count kills the wave manager
// would hear of.
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "ai/RegistrosNpc.h"
#include "ai/Scr_BasicNPC.h"
#include "ai/Scr_Plant.h"
#include "combat/Scr_BombaDeFrijol.h"
#include "combat/Scr_PlayerStats.h"
#include "data/EventosDeCombate.h"
#include "data/Scrb_PlayerStats.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics.h"
#include "engine/physics/static_geometry.h"
#include "support/engine_fixture.h"
#include "support/jugador_de_prueba.h"

namespace npc_test {

class NpcFixture : public testing_support::EngineTest {
protected:
    NpcFixture() {
        engine::Physics::setGravity(glm::vec3(0.0f));
        engine::StaticGeometry suelo;
        engine::appendBox(suelo, {0, -0.5f, 0}, {60, 0.5f, 60});
        eng().service<engine::NavSystem>().build(suelo);
        killSub_ = EventosDeCombate::OnNpcMuerto.add([this] { ++kills; });
    }

    static std::shared_ptr<Scrb_NpcStats> definicion(NPC_Weapon arma = NPC_Weapon::melee, int salud = 100,
                                                     int daño = 10) {
        auto d = std::make_shared<Scrb_NpcStats>();
        d->npcWeapon = arma;
        d->maxHealth = salud;
        d->damage = daño;
        d->fireRate = 1;
        return d;
    }

    // A template as the spawner would copy it: nothing rolls at random unless a test asks.
    engine::GameObject& plantilla(NPC_Class clase, std::shared_ptr<const Scrb_NpcStats> def) {
        engine::GameObject& t = engine::GameObject::createTemplate("Zombi");
        t.tag = "NPC";
        t.layer = engine::LayerMask::kNpc;
        t.addComponent<engine::BoxCollider>().setSize(glm::vec3(1, 2, 1));
        t.addComponent<engine::NavMeshAgent>();
        t.addComponent<engine::Animator>();
        Scr_BasicNPC& n = t.addComponent<Scr_BasicNPC>();
        n.npcClass = clase;
        n.npcStatsData = std::move(def);
        n.autoAssignRole = false;
        return t;
    }

    Scr_BasicNPC& npc(const glm::vec3& pos, NPC_Class clase = NPC_Class::Zombie,
                      std::shared_ptr<const Scrb_NpcStats> def = definicion()) {
        engine::GameObject& o =
            engine::instantiate(plantilla(clase, std::move(def)), pos, glm::quat(1, 0, 0, 0));
        return *o.getComponent<Scr_BasicNPC>();
    }

    Scr_PlayerStats& jugador(const glm::vec3& pos, NPC_Class clase = NPC_Class::Plant, int salud = 100) {
        return testing_support::crearJugador(pos, clase, salud);
    }

    Scr_Plant& planta(const glm::vec3& pos, PlantType tipo = PlantType::Attacker,
                      NPC_Class clase = NPC_Class::Plant) {
        engine::GameObject& o = engine::GameObject::create("Planta");
        o.transform().setPosition(pos);
        o.addComponent<engine::BoxCollider>();
        Scr_Plant& p = o.addComponent<Scr_Plant>();
        auto datos = std::make_shared<Scrb_PlantData>();
        datos->plantType = tipo;
        datos->plantClass = clase;
        datos->health = 100;
        // Targets only: no NPC of these tests comes within reach of the plant's own attacks.
        datos->attackRange = datos->meleeRange = datos->explosionRange = datos->freezeRange =
            datos->mineRange = 0;
        p.data = datos;
        return p;
    }

    Scr_BombaDeFrijol& frijol(const glm::vec3& pos) {
        engine::GameObject& o = engine::GameObject::create("Frijol");
        o.transform().setPosition(pos);
        return o.addComponent<Scr_BombaDeFrijol>();
    }

    // Triggers the NPC's animator was given, oldest first.
    static std::vector<std::string> disparos(const Scr_BasicNPC& n) {
        std::vector<std::string> out;
        for (const engine::AnimatorCall& c : n.animator->calls())
            if (c.kind == engine::AnimatorCallKind::SetTrigger) out.push_back(c.name);
        return out;
    }

    // The think tick is 0.3 s: this many frames cover one.
    void unTick() { stepSeconds(0.3); }

    int kills = 0;

private:
    engine::Subscription killSub_;
};

}  // namespace npc_test
