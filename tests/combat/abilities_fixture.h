#pragma once
// The ability slots as the combat tests build them: a player (or an NPC brain's stand-in) with the slots,
// a weapon with its muzzle and the HUD that holds the player's cooldowns; characters to push and hurt.
#include <gtest/gtest.h>

#include <vector>

#include "combat/GameInput.h"
#include "combat/Scr_Abilities.h"
#include "combat/Scr_WeaponController.h"
#include "data/EventosDeCombate.h"
#include "data/IAtacable.h"
#include "data/IControlNpc.h"
#include "data/ITeamMember.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/collider.h"
#include "player_rig.h"
#include "support/engine_fixture.h"

namespace combat_test {

// A character the dash and the blast address through the target interface: its side, its hits and heals.
class Diana : public engine::Component, public ITeamMember, public IAtacable {
public:
    HUERTO_COMPONENT(Diana)

    NPC_Class equipo = NPC_Class::Zombie;
    TipoAtacable tipo = TipoAtacable::NpcBasico;
    int vida = 100;
    std::vector<int> golpes;
    std::vector<OrigenDeDaño> origenes;
    int curado = 0;

    TipoAtacable TipoDeAtacable() const override { return tipo; }
    NPC_Class GetTeamClass() const override { return equipo; }
    engine::Transform* ObtenerTransform() override { return &transform(); }
    bool EstaVivo() const override { return vida > 0; }
    bool RecibirAtaque(int daño, const FuenteDeDaño& fuente) override {
        golpes.push_back(daño);
        origenes.push_back(fuente.origen);
        vida -= daño;
        return vida <= 0;
    }
    void Curar(int cantidad) override { curado += cantidad; }
};

// The NPC brain's stand-in: its side, its control lock and its hyper boost, recorded.
class CerebroDoble : public engine::Component, public ITeamMember, public IAtacable, public IControlNpc {
public:
    HUERTO_COMPONENT(CerebroDoble)

    std::vector<bool> bloqueos;
    std::vector<std::pair<float, float>> hiper;

    TipoAtacable TipoDeAtacable() const override { return TipoAtacable::NpcCerebro; }
    NPC_Class GetTeamClass() const override { return NPC_Class::Zombie; }
    engine::Transform* ObtenerTransform() override { return &transform(); }
    bool EstaVivo() const override { return true; }
    bool RecibirAtaque(int, const FuenteDeDaño&) override { return false; }
    void SetControlBloqueado(bool b) override { bloqueos.push_back(b); }
    void AplicarModoHiper(float m, float d) override { hiper.emplace_back(m, d); }
};

inline Diana& buildDiana(glm::vec3 at, NPC_Class equipo = NPC_Class::Zombie, const char* tag = "NPC") {
    engine::GameObject& o = engine::GameObject::create("Diana");
    o.tag = tag;
    o.transform().setPosition(at);
    o.addComponent<engine::BoxCollider>().setSize({0.6f, 2, 0.6f});
    Diana& d = o.addComponent<Diana>();
    d.equipo = equipo;
    if (std::string_view(tag) == "Player") d.tipo = TipoAtacable::Jugador;
    return d;
}

class AbilitiesTest : public testing_support::EngineTest {
protected:
    struct Luchador {
        Player p;
        Scr_Abilities* slots = nullptr;
        Scr_WeaponController* weapon = nullptr;
    };

    // A player facing +Z at the origin, with the given slots; the HUD first so it holds the cooldowns.
    Luchador spawnPlayer(std::vector<Abilities> slots, bool withHud = true) {
        GameInput::SetMobileOverride(false);
        buildFloor();
        buildMainCamera();
        if (withHud) hud = buildHud();
        PlayerTemplate t = buildPlayerTemplate();
        engine::GameObject& muzzle = engine::GameObject::createTemplate("Muzzle");
        muzzle.transform().setParent(&t.root->transform());
        muzzle.transform().setLocalPosition({0, 0.5f, 0.6f});
        Scr_WeaponController& w = t.root->addComponent<Scr_WeaponController>();
        w.objetoSpawn = &muzzle.transform();
        Scr_Abilities& a = t.root->addComponent<Scr_Abilities>();
        a.abilities.clear();
        for (Abilities s : slots) a.abilities.push_back({s, {}});
        configure(a);
        Luchador l;
        l.p = combat_test::spawnPlayer(t);
        l.slots = l.p.root->getComponent<Scr_Abilities>();
        l.weapon = l.p.root->getComponent<Scr_WeaponController>();
        stepFrames(1);
        if (withHud) hud.ui->SetPlayer(*l.p.root);
        return l;
    }
    // Editor settings of the slots, before they start.
    virtual void configure(Scr_Abilities&) {}

    // An NPC brain's body: the stand-in brain on the root, the slots on it.
    Scr_Abilities& spawnNpc(std::vector<Abilities> slots, CerebroDoble** brain = nullptr) {
        engine::GameObject& o = engine::GameObject::create("Brain");
        o.tag = "NPC";
        CerebroDoble& b = o.addComponent<CerebroDoble>();
        Scr_Abilities& a = o.addComponent<Scr_Abilities>();
        a.abilities.clear();
        for (Abilities s : slots) a.abilities.push_back({s, {}});
        configure(a);
        if (brain) *brain = &b;
        stepFrames(1);
        return a;
    }

    void press(engine::KeyCode key) {
        engine::Input::device().pressKey(key);
        stepFrames(1);
        engine::Input::device().releaseKey(key);
    }
    bool cooling(int slot) const { return hud.ui->IsOnCooldown(slot); }

    Hud hud;
};

}  // namespace combat_test
