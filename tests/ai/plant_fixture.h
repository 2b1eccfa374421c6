#pragma once
// Rig of the planted-defender and pot tests: the NPC rig's floor, players and NPCs, plus a plant template
// with an animator, a body and a "ShootPoint" child, and a bullet template for the shooters.
#include <glm/geometric.hpp>
#include <memory>
#include <string>
#include <vector>

#include "combat/Scr_Bullet.h"
#include "content/templates/plant_templates.h"
#include "engine/physics/rigid_body.h"
#include "npc_fixture.h"

namespace plant_test {

// What a shot carried as it left the muzzle.
struct Tiro {
    glm::vec3 direccion;
    int damage;
    NPC_Class ownerClass;
};

// On the fixture's bullet: notes each bullet once its shooter has set it up, before it first moves.
class RegistroDeBala : public engine::Component {
public:
    HUERTO_COMPONENT(RegistroDeBala)
    std::vector<Tiro>* tiros = nullptr;
    void start() override {
        const Scr_Bullet& b = *getComponent<Scr_Bullet>();
        tiros->push_back(
            {glm::normalize(getComponent<engine::RigidBody>()->velocity), b.damage, b.ownerClass});
    }
};

class PlantFixture : public npc_test::NpcFixture {
protected:
    // Straight above the root, so turning never moves the muzzle.
    static constexpr glm::vec3 kBoca{0, 0.5f, 0};

    // A definition of that kind whose shooters fire this fixture's bullet.
    std::shared_ptr<Scrb_PlantData> datos(PlantType tipo) {
        auto d = std::make_shared<Scrb_PlantData>();
        d->plantType = tipo;
        d->bulletPrefab = &plantillaBala();
        return d;
    }

    // A plant as a pot creates it: instantiated, its definition set before it starts; started on return.
    Scr_Plant& plantar(std::shared_ptr<const Scrb_PlantData> d, const glm::vec3& pos = {0, 0, 0},
                       bool conBoca = true) {
        engine::GameObject& o = engine::instantiate(plantillaPlanta(conBoca), pos, glm::quat(1, 0, 0, 0));
        Scr_Plant& p = *o.getComponent<Scr_Plant>();
        p.data = std::move(d);
        stepFrames(1);
        return p;
    }

    // Triggers the plant's animator was given, oldest first.
    static std::vector<std::string> disparosDe(const Scr_Plant& p) {
        std::vector<std::string> out;
        for (const engine::AnimatorCall& c : p.animator->calls())
            if (c.kind == engine::AnimatorCallKind::SetTrigger) out.push_back(c.name);
        return out;
    }
    static int cuenta(const std::vector<std::string>& v, const char* nombre) {
        return static_cast<int>(std::count(v.begin(), v.end(), nombre));
    }

    // A Zombie NPC that stands where it is put and never bites.
    Scr_BasicNPC& zombiQuieto(const glm::vec3& pos, int salud = 100) {
        auto def = definicion(NPC_Weapon::melee, salud, 0);
        Scr_BasicNPC& n = npc(pos, NPC_Class::Zombie, def);
        n.moveSpeed = 0;
        return n;
    }

    std::vector<Scr_Bullet*> balas() { return engine::findAll<Scr_Bullet>(); }

    // Every shot fired so far, oldest first; bullets that hit something and went are still here.
    std::vector<Tiro> tiros;

    engine::GameObject& plantillaPlanta(bool conBoca = true) {
        engine::GameObject& t = engine::GameObject::createTemplate("Planta");
        t.addComponent<engine::BoxCollider>().setSize({0.8f, 1, 0.8f});
        Scr_Plant& p = t.addComponent<Scr_Plant>();
        engine::Animator& anim = t.addComponent<engine::Animator>();
        anim.setController(content::ControladorDePlanta());
        p.animator = &anim;
        if (conBoca) {
            engine::GameObject& boca = engine::GameObject::createTemplate("ShootPoint");
            boca.transform().setParent(&t.transform(), false);
            boca.transform().setLocalPosition(kBoca);
        }
        return t;
    }

private:
    engine::GameObject& plantillaBala() {
        if (bala_) return *bala_;
        engine::GameObject& t = engine::GameObject::createTemplate("BalaPlanta");
        t.tag = "Bullet";
        t.layer = engine::LayerMask::kBullet;
        t.addComponent<Scr_Bullet>();
        t.addComponent<engine::RigidBody>().useGravity = false;
        t.addComponent<RegistroDeBala>().tiros = &tiros;
        bala_ = &t;
        return t;
    }

    engine::GameObject* bala_ = nullptr;
};

}  // namespace plant_test
