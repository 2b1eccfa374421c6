#pragma once
// Shared rig of the NPC brain tests: the weapon tests' bullets and rifle on a flat walkable floor, a brain
// body with an agent, an animator, a sound source and, when asked, a weapon and ability slots; a stand-in
// structure; and the kills and coins a death reports.
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ai/NpcComun.h"
#include "ai/RegistrosNpc.h"
#include "ai/Scr_NpcBrain.h"
#include "combat/Scr_Abilities.h"
#include "combat/weapon_fixture.h"
#include "data/Abilities.h"
#include "data/EventosDeCombate.h"
#include "data/IEstructuraAtacable.h"
#include "data/PagoDeMonedas.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/static_geometry.h"

namespace brain_test {

// A structure the brain may attack, of one side.
class EstructuraDePrueba : public engine::Component, public IEstructuraAtacable {
public:
    HUERTO_COMPONENT(EstructuraDePrueba)
    NPC_Class equipo = NPC_Class::Plant;
    float salud = 100;
    NPC_Class GetTeamClass() const override { return equipo; }
    engine::Transform* ObtenerTransform() override { return &transform(); }
    void RecibirDanio(float cantidad) override { salud -= cantidad; }
    bool EstaDestruida() const override { return salud <= 0; }
};

// What a brain's body carries besides its brain, agent, sound source and collider.
struct Cuerpo {
    std::shared_ptr<Scrb_WeaponData> arma;
    // Slots on the body, in order; none means no slots component at all.
    std::vector<Abilities> habilidades;
    bool conAnimador = true;
    float velocidad = 3.5f;

    Cuerpo& conArma(std::shared_ptr<Scrb_WeaponData> a) {
        arma = std::move(a);
        return *this;
    }
    Cuerpo& conHabilidades(std::vector<Abilities> h) {
        habilidades = std::move(h);
        return *this;
    }
    Cuerpo& sinAnimador() {
        conAnimador = false;
        return *this;
    }
    // An agent of speed 0: it keeps its path but never walks it.
    Cuerpo& quieto() {
        velocidad = 0;
        return *this;
    }
};

class BrainFixture : public weapon_test::WeaponFixture {
protected:
    BrainFixture() {
        engine::StaticGeometry suelo;
        engine::appendBox(suelo, {0, -0.5f, 0}, {80, 0.5f, 80});
        eng().service<engine::NavSystem>().build(suelo);
        kills_ = EventosDeCombate::OnNpcMuerto.add([this] { ++kills; });
        monedas = 0;
        PagoDeMonedas::receptor = [](int c) { monedas += c; };
    }
    ~BrainFixture() override { PagoDeMonedas::receptor = nullptr; }

    // Everything is on the body before any of it wakes: the brain finds its weapon and slots, and they
    // find the brain.
    Scr_NpcBrain& cerebro(const glm::vec3& pos, NPC_Class clase = NPC_Class::Zombie, Cuerpo c = Cuerpo()) {
        engine::GameObject& o = engine::GameObject::create("Cerebro");
        o.setActive(false);
        o.tag = "NPC";
        o.layer = engine::LayerMask::kNpc;
        o.transform().setPosition(pos);
        o.addComponent<engine::BoxCollider>().setSize(glm::vec3(1, 2, 1));
        o.addComponent<engine::NavMeshAgent>().speed = c.velocidad;
        if (c.conAnimador) o.addComponent<engine::Animator>();
        engine::AudioSource& fuente = o.addComponent<engine::AudioSource>();
        Scr_NpcBrain& b = o.addComponent<Scr_NpcBrain>();
        b.npcClass = clase;
        b.audioSource = &fuente;
        if (c.arma) crearArma(c.arma, &o);
        if (!c.habilidades.empty()) {
            Scr_Abilities& slots = o.addComponent<Scr_Abilities>();
            slots.abilities.clear();
            for (Abilities h : c.habilidades) slots.abilities.push_back({h, {}});
        }
        o.setActive(true);
        return b;
    }

    EstructuraDePrueba& estructura(const glm::vec3& pos, NPC_Class equipo = NPC_Class::Plant) {
        engine::GameObject& o = engine::GameObject::create("Estructura");
        o.transform().setPosition(pos);
        EstructuraDePrueba& e = o.addComponent<EstructuraDePrueba>();
        e.equipo = equipo;
        RegistrosNpc::RegisterStructure(e);
        return e;
    }

    // The rifle with a magazine of `cargador` and a melee profile reaching `alcance` m.
    std::shared_ptr<Scrb_WeaponData> hibrida(int cargador, float recarga, float alcance) {
        auto d = rifle();
        d->esHibrida = true;
        d->magSize = cargador;
        d->reloadTime = recarga;
        d->tipoDeArma2 = WeaponType::Melee;
        d->meleeRange2 = alcance;
        d->damage2 = 5;
        d->fireRate2 = 0.2f;
        return d;
    }

    static std::vector<std::string> disparos(const Scr_NpcBrain& b) {
        std::vector<std::string> out;
        for (const engine::AnimatorCall& c : b.animator->calls())
            if (c.kind == engine::AnimatorCallKind::SetTrigger) out.push_back(c.name);
        return out;
    }

    // The last value the brain gave an animator bool, false when never set.
    static bool ultimoBool(const Scr_NpcBrain& b, std::string_view nombre) {
        const auto& calls = b.animator->calls();
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->kind == engine::AnimatorCallKind::SetBool && it->name == nombre) return it->value != 0;
        return false;
    }

    int kills = 0;
    static inline int monedas = 0;

private:
    engine::Subscription kills_;
};

}  // namespace brain_test
