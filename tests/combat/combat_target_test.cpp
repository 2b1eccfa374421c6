// Every kind of combat target through the one target interface: its kind and side, what an attack does
// to it, when it stops being alive, and how an attack finds the targets on what it struck.
#include <gtest/gtest.h>

#include "combat/Health.h"
#include "data/IAtacable.h"
#include "match/EstructuraSalud.h"
#include "match/MiniBaseSalud.h"
#include "match/Scr_Decorations.h"
#include "match/Scr_EstructuraSpawner.h"
#include "weapon_fixture.h"

namespace {

using weapon_test::WeaponFixture;

// Pairs the interface under test with a reader for the concrete type's health, which the interface
// is not asked for here. Neither owns the target, so both are good only until its object is
// destroyed.
struct Blanco {
    IAtacable* atacable;
    std::function<float()> vida;  // what is left of it
};

// Builds any kind of target behind the same interface, so that one test body can put all of them
// through the same steps.
class CombatTargetTest : public WeaponFixture {
protected:
    engine::GameObject& objeto(const char* nombre) {
        engine::GameObject& o = engine::GameObject::create(nombre);
        o.addComponent<engine::BoxCollider>();
        return o;
    }
    // Each kind with 100 of health (a decoration: 5 hits), of the Zombie side where it has one.
    Blanco construir(TipoAtacable tipo) {
        switch (tipo) {
            case TipoAtacable::NpcBasico: {
                Scr_BasicNPC& n = crearNPC({0, 1, 0}, NPC_Class::Zombie, 100);
                return {&n, [&n] { return float(n.currentHealth); }};
            }
            case TipoAtacable::NpcCerebro: {
                Scr_NpcBrain& c = objeto("Cerebro").addComponent<Scr_NpcBrain>();
                c.npcClass = NPC_Class::Zombie;
                return {&c, [&c] { return float(c.currentHealth); }};
            }
            case TipoAtacable::Planta: {
                Scr_Plant& p = objeto("Planta").addComponent<Scr_Plant>();
                auto datos = std::make_shared<Scrb_PlantData>();
                datos->plantClass = NPC_Class::Zombie;
                // The side of a plant is read from this data object.
                p.data = datos;
                return {&p, [&p] { return float(p.currentHealth); }};
            }
            case TipoAtacable::Jugador: {
                Scr_PlayerStats& j = crearJugador({0, 1, 0}, NPC_Class::Zombie, 100);
                return {&j, [&j] { return float(j.healthPlayer); }};
            }
            case TipoAtacable::Salud: {
                Health& h = objeto("Lapida").addComponent<Health>();
                h.tipoDeEntidad = Health::EntityType::IA;
                h.faccion = Health::PlayerFaction::Zombie;  // the HUD's sprite: no side in combat
                return {&h, [&h] { return h.currentHealth; }};
            }
            case TipoAtacable::Estructura: {
                EstructuraSalud& e = objeto("Huerto").addComponent<EstructuraSalud>();
                e.estructuraClass = NPC_Class::Zombie;
                // Set before the first frame, so that the structure starts with 100 and not its
                // default.
                e.saludMaxima = 100;
                return {&e, [&e] { return e.saludActual; }};
            }
            case TipoAtacable::Decoracion: {
                Scr_Decorations& d = objeto("Maceta").addComponent<Scr_Decorations>();
                // A broken decoration would otherwise remove its object, and the test still has to
                // ask it whether it is alive.
                d.destruirObjetoAlMorir = false;
                // Counts the hits left, so the reading falls as it does for health: 5 when new, 4
                // after one hit.
                return {&d, [&d] { return float(d.GolpesParaDestruir() - d.GolpesRecibidos()); }};
            }
        }
        // Reached only for a value outside the listed kinds.
        return {nullptr, nullptr};
    }
};

// With 100 of health, attacks of 30 leave 70, 40 and 10, and the fourth kills. A decoration
// ignores the amount and falls on its fifth hit. Health components and decorations have no side
// and answer Neutro.
TEST_F(CombatTargetTest, EveryKindAnswersItsKindSideAndDamageUntilItIsGone) {
    struct Caso {
        TipoAtacable tipo;
        NPC_Class lado;
        float trasUnGolpe;  // after an attack of 30
        int golpesHastaCaer;
    };
    const Caso casos[] = {
        {TipoAtacable::NpcBasico, NPC_Class::Zombie, 70, 4},
        {TipoAtacable::NpcCerebro, NPC_Class::Zombie, 70, 4},
        {TipoAtacable::Planta, NPC_Class::Zombie, 70, 4},
        {TipoAtacable::Jugador, NPC_Class::Zombie, 70, 4},
        {TipoAtacable::Salud, NPC_Class::Neutro, 70, 4},
        {TipoAtacable::Estructura, NPC_Class::Zombie, 70, 4},
        {TipoAtacable::Decoracion, NPC_Class::Neutro, 4, 5},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(static_cast<int>(c.tipo));
        Blanco b = construir(c.tipo);
        stepFrames(1);  // starts: health values
        IAtacable& a = *b.atacable;
        EXPECT_EQ(a.TipoDeAtacable(), c.tipo);
        EXPECT_EQ(a.GetTeamClass(), c.lado);
        // The interface is not a component by type, so the cast reaches the component behind it.
        // The transform it reports must be that component's own.
        EXPECT_EQ(a.ObtenerTransform(), &dynamic_cast<engine::Component&>(a).transform());
        EXPECT_TRUE(a.EstaVivo());
        const FuenteDeDaño fuente{OrigenDeDaño::Melee, false, {}};
        // The result tells whether this attack killed the target, not whether it did damage; here
        // it did 30 and answers false.
        EXPECT_FALSE(a.RecibirAtaque(30, fuente));
        EXPECT_EQ(b.vida(), c.trasUnGolpe);
        // A slow or beam time never changes health (a kind without them ignores them).
        a.Ralentizar(0.5f, 1);
        a.RecibirDañoLaser(0.01f);
        EXPECT_EQ(b.vida(), c.trasUnGolpe);
        int mató = 0;
        // Starts at 1 because one hit has already landed, so a target that falls on the fourth
        // gets three more. Exactly one of them may report the kill.
        for (int i = 1; i < c.golpesHastaCaer; ++i) mató += a.RecibirAtaque(30, fuente) ? 1 : 0;
        EXPECT_EQ(mató, 1) << "exactly the last hit kills";
        EXPECT_FALSE(a.EstaVivo());
        // A target already down must not report a second kill, or whoever counts kills by this
        // result would count it twice.
        EXPECT_FALSE(a.RecibirAtaque(30, fuente));
        engine::destroy(dynamic_cast<engine::Component&>(a).gameObject());
        // Lets the fallen target and what its death left running go before the next kind is built.
        stepSeconds(3);
    }
}

// The amount is 0 and a normal attack takes away just one of five hits, so the break comes from
// the explosion source alone.
TEST_F(CombatTargetTest, AnExplosionBreaksADecorationAtOnce) {
    Blanco b = construir(TipoAtacable::Decoracion);
    stepFrames(1);
    EXPECT_TRUE(b.atacable->RecibirAtaque(0, {OrigenDeDaño::Explosion, true, {}}));
    EXPECT_FALSE(b.atacable->EstaVivo());
}

// The chain is NPC, then tombstone, then child, with the lookup starting low and climbing. Two
// kinds share the tombstone and two structures sit at different heights, which tests both the
// choice by kind and the choice by nearness.
TEST_F(CombatTargetTest, TheLookupTakesTheNearestOfEachKindAmongActiveParents) {
    // A tombstone (a structure and its health bridge on one object) under an NPC, with a mini base below.
    Scr_BasicNPC& npc = crearNPC({0, 1, 0}, NPC_Class::Zombie, 100);
    engine::GameObject& lapida = engine::GameObject::create("Lapida");
    lapida.transform().setParent(&npc.transform(), false);
    auto& spawner = lapida.addComponent<Scr_EstructuraSpawner>();
    auto& puente = lapida.addComponent<Health>();
    engine::GameObject& hijo = engine::GameObject::create("Collider");
    hijo.transform().setParent(&lapida.transform(), false);
    auto& minibase = hijo.addComponent<MiniBaseSalud>();
    hijo.setActive(false);

    const AtacablesEnPadres desdeLapida(lapida);
    EXPECT_EQ(desdeLapida.de(TipoAtacable::Estructura), &spawner);
    EXPECT_EQ(desdeLapida.de(TipoAtacable::Salud), &puente);
    EXPECT_EQ(desdeLapida.de(TipoAtacable::NpcBasico), &npc);
    EXPECT_EQ(desdeLapida.de(TipoAtacable::Jugador), nullptr);
    // The list gives the order of preference: there is no player up the chain, so the second kind
    // is taken.
    EXPECT_EQ(desdeLapida.primero(std::array{TipoAtacable::Jugador, TipoAtacable::Salud}), &puente);

    // The nearest wins; an inactive object is skipped, as getComponentInParent skips it.
    EXPECT_EQ(AtacablesEnPadres(hijo).de(TipoAtacable::Estructura), &spawner);
    hijo.setActive(true);
    // Once active, the child's mini base is nearer than the tombstone's structure and wins.
    EXPECT_EQ(AtacablesEnPadres(hijo).de(TipoAtacable::Estructura), &minibase);
    EXPECT_EQ(AtacableEnObjeto(lapida, TipoAtacable::Salud), &puente);
    // This lookup stays on the object itself, so the NPC one level up is not found.
    EXPECT_EQ(AtacableEnObjeto(lapida, TipoAtacable::NpcBasico), nullptr);
}

}  // namespace
