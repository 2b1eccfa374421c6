// The post-wave event: its delayed start, the 31 ticks of its countdown, the zone test on the last frame,
// the locks, the clean-up, the coins and the results 5 s after the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/RegistrosNpc.h"
#include "ai/Scr_BasicNPC.h"
#include "combat/Scr_Abilities.h"
#include "combat/Scr_SpawnIndicator.h"
#include "combat/Scr_WeaponController.h"
#include "combat/player_rig.h"
#include "data/IMusicaPostEvento.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/ui/canvas.h"
#include "match/EstructuraSalud.h"
#include "match/Scr_EventoPostOleadas.h"
#include "match/Scr_NPCSpawner.h"
#include "match/Scr_PantallaResultados.h"
#include "match/Scr_PlayerCoins.h"
#include "match/Scr_WaveManager.h"
#include "match/pantallas_fixture.h"
#include "support/engine_fixture.h"

namespace {

using pantallas_test::elemento;
using pantallas_test::texto;

// Takes the place of the music manager and keeps the length of every fade it is asked for, so a
// test can check both how often it was asked and for how many seconds.
class MusicaDePrueba : public engine::Component, public IMusicaPostEvento {
public:
    HUERTO_COMPONENT(MusicaDePrueba)
    std::vector<float> fundidos;
    void FadeOutAudioPostEvento(float duracion) override { fundidos.push_back(duracion); }
};

// Builds the scene of the event without a player, a structure or any NPC; each test adds those it
// needs before raising the completion. The tests then follow the event through marcas, which
// receives one entry at the start and one at the end.
class EventoTest : public testing_support::EngineTest {
protected:
    EventoTest() {
        engine::GameObject::create("Cartera").addComponent<Scr_PlayerCoins>();
        engine::GameObject& o = engine::GameObject::create("Oleadas");
        sp = &o.addComponent<Scr_NPCSpawner>();
        wm = &o.addComponent<Scr_WaveManager>();
        musica = &engine::GameObject::create("Musica").addComponent<MusicaDePrueba>();
        engine::GameObject& z = engine::GameObject::create("Zona");
        z.transform().setPosition({10, 0, 10});
        zona = &z.addComponent<engine::BoxCollider>();
        // Around its centre at (10, 0, 10) the box reaches from 8 to 12 in x and z, and from -1 to
        // 1 in y. The positions used in the tests are chosen against these limits.
        zona->setSize({4, 2, 4});
        // As a trigger the box does not push out a player who stands in it.
        zona->isTrigger = true;
        resultados = &pantallas_test::crearConReferencias<Scr_PantallaResultados>(
            "Resultados",
            [](Scr_PantallaResultados& r) { r.contenedorUI = &elemento("ContenedorResultados"); });
        hudA = &elemento("HudA");
        hudB = &elemento("HudB");
        // Made last, because the lambda hands it the objects created above.
        evento = &pantallas_test::crearConReferencias<Scr_EventoPostOleadas>(
            "Evento", [this](Scr_EventoPostOleadas& e) {
                e.contenedorContador = &elemento("Contador");
                e.textoContador = &texto("TextoContador", e.contenedorContador.get());
                e.contenedorInstrucciones = &elemento("Instrucciones");
                e.zonaObjetivo = zona;
                e.pantallaResultados = resultados;
                e.musicManager = musica;
                // The empty entry between the two checks that hiding passes over it and still
                // reaches HudB.
                e.uisAdicionalesAOcultar = {hudA, nullptr, hudB};
                e.sonidoTickContador = engine::AudioClip::create("tick", 0.1f);
                e.audioSourceContador = &e.gameObject().addComponent<engine::AudioSource>();
                // Keeps the source quiet until the event uses it.
                e.audioSourceContador->playOnAwake = false;
            });
        // Victory and defeat write different words in the same list, so its size tells when the
        // event has ended and its last entry tells how.
        evento->OnEventoIniciado.add([this] { marcas.push_back("iniciado"); });
        evento->OnZonaAlcanzada.add([this] { marcas.push_back("alcanzada"); });
        evento->OnTiempoAgotado.add([this] { marcas.push_back("agotado"); });
    }

    // A player with every component the event locks.
    combat_test::Player jugadorCompleto(glm::vec3 en) {
        // The abilities and the weapon go on the template before spawning, so the player has them
        // from its creation. The weapon sits on a child object, which is why the test looks for it
        // among the children.
        combat_test::PlayerTemplate t = combat_test::buildPlayerTemplate(true);
        t.root->addComponent<Scr_Abilities>();
        engine::GameObject& arma = engine::GameObject::createTemplate("Arma");
        arma.transform().setParent(&t.root->transform());
        arma.addComponent<Scr_WeaponController>();
        return combat_test::spawnPlayer(t, en);
    }
    void colocar(const combat_test::Player& p, glm::vec3 en) {
        // The controller is switched off before the move and stays off, so its own movement cannot
        // carry the player away from the point being tested.
        p.root->getComponent<engine::CharacterController>()->setEnabled(false);
        p.root->transform().setPosition(en);
    }
    void completar() {
        // One frame lets the components start before the event is raised. The clock is read right
        // before the raise, so ahora() gives the seconds since the waves were completed.
        stepFrames(1);
        t0 = engine::Time::timeAsDouble();
        wm->OnTodasLasOleadasCompletadas.raise(10);
    }
    double ahora() const { return engine::Time::timeAsDouble() - t0; }
    int ticks() {
        return eng().service<engine::AudioSystem>().countCalls(engine::AudioCallKind::OneShot, "tick");
    }

    Scr_NPCSpawner* sp = nullptr;
    Scr_WaveManager* wm = nullptr;
    MusicaDePrueba* musica = nullptr;
    engine::BoxCollider* zona = nullptr;
    Scr_PantallaResultados* resultados = nullptr;
    engine::GameObject* hudA = nullptr;
    engine::GameObject* hudB = nullptr;
    Scr_EventoPostOleadas* evento = nullptr;
    std::vector<std::string> marcas;
    double t0 = 0;
};

TEST_F(EventoTest, TheCountdownStartsAfterTheDelayTicksThirtyOneTimesAndAVictoryPaysAndLocks) {
    combat_test::Player p = jugadorCompleto({0, 0, 0});
    completar();
    EXPECT_EQ(evento->oleadasSuperadas, 10);
    // Straight after the raise the counter is still hidden, because the delay has only begun.
    EXPECT_FALSE(evento->contenedorContador->activeSelf());
    // The limit ends the wait if the event never starts, and the ASSERT stops the test there,
    // before the checks that depend on the start.
    ASSERT_TRUE(stepUntil([&] { return !marcas.empty(); }, 1000));
    EXPECT_NEAR(ahora(), 5, 0.02);
    EXPECT_TRUE(evento->contenedorContador->activeSelf());
    EXPECT_EQ(evento->textoContador->text, "30");
    EXPECT_EQ(RegistrosNpc::zonaAtraccion.get(), &zona->transform());
    // The drip was started (with no spawn point here it has nothing to do) and is stopped at the end.
    EXPECT_FALSE(sp->corrutinaGoteo.isNull());
    stepSeconds(0.2);
    EXPECT_TRUE(evento->contenedorInstrucciones->activeSelf());

    // The player enters the zone only after the countdown has started, and y = 0.5 lies within the
    // box's height.
    colocar(p, {10, 0.5f, 10});
    ASSERT_TRUE(stepUntil([&] { return marcas.size() == 2; }, 3000));
    EXPECT_EQ(marcas, (std::vector<std::string>{"iniciado", "alcanzada"}));
    // 5 s of delay plus 30 s of countdown.
    EXPECT_NEAR(ahora(), 35, 0.05);
    EXPECT_EQ(evento->textoContador->text, "0");
    // One tick for every number shown, from 30 down to 0 with both ends included, which makes 31
    // and not 30.
    EXPECT_EQ(ticks(), 31);
    EXPECT_EQ(Scr_PlayerCoins::CoinsActual(), 1000);
    EXPECT_FALSE(p.movement->canMove());
    EXPECT_FALSE(p.root->getComponent<Scr_Abilities>()->puedeUsarHabilidades());
    EXPECT_FALSE(p.root->getComponentInChildren<Scr_WeaponController>(true)->enabled());
    // Comparing the whole list checks that the fade was asked for once, and with 3 s.
    EXPECT_EQ(musica->fundidos, (std::vector<float>{3}));
    EXPECT_TRUE(sp->corrutinaGoteo.isNull());
    EXPECT_EQ(RegistrosNpc::zonaAtraccion.get(), nullptr);
    // This player has every component the event looks for, so the warning about a missing one must
    // not appear.
    EXPECT_FALSE(log().contains("No se encontró"));

    // The displays and the HUD elements leave; the results follow 5 s after the end.
    stepSeconds(0.7);
    EXPECT_FALSE(evento->contenedorContador->activeSelf());
    EXPECT_FALSE(evento->contenedorInstrucciones->activeSelf());
    EXPECT_FALSE(hudA->activeSelf());
    EXPECT_FALSE(hudB->activeSelf());
    // The displays have already gone at this point, while the results still have more than 4 s to
    // wait.
    EXPECT_FALSE(resultados->contenedorUI->activeSelf());
    ASSERT_TRUE(stepUntil([&] { return resultados->contenedorUI->activeSelf(); }, 1000));
    // The end at 35 s plus the 5 s before the results.
    EXPECT_NEAR(ahora(), 40, 0.05);
    EXPECT_EQ(resultados->killsObtenidas, p.stats->killCount);
}

TEST_F(EventoTest, OnlyTheLastFrameCountsAndADefeatPaysNothingButStillShowsTheResults) {
    combat_test::Player p = jugadorCompleto({10, 0.5f, 10});
    colocar(p, {10, 0.5f, 10});
    completar();
    ASSERT_TRUE(stepUntil([&] { return !marcas.empty(); }, 1000));
    // The player has stood in the zone for 29 of the 30 s and leaves for the last one. Since only
    // the final position is tested, the long stay earns nothing.
    stepSeconds(29);
    colocar(p, {0, 0.5f, 0});
    ASSERT_TRUE(stepUntil([&] { return marcas.size() == 2; }, 3000));
    EXPECT_EQ(marcas.back(), "agotado");
    EXPECT_EQ(Scr_PlayerCoins::CoinsActual(), 0);
    // Just past the 5 s between the end and the results, which a defeat has to wait for as well.
    stepSeconds(5.1);
    EXPECT_TRUE(resultados->contenedorUI->activeSelf());
}

TEST_F(EventoTest, TheZoneBoxCountsItsFacesAsInside) {
    combat_test::Player p = jugadorCompleto({0, 0, 0});
    completar();
    ASSERT_TRUE(stepUntil([&] { return !marcas.empty(); }, 1000));
    colocar(p, {0, 0, 0});
    // (12, 1, 12) and (8, -1, 8) are opposite corners of the box, so together they touch all six
    // faces. The points at 12.01 and 1.01 lie 0.01 beyond a face and are already outside.
    const std::vector<std::pair<glm::vec3, bool>> casos = {{{10, 0, 10}, true},      {{12, 1, 12}, true},
                                                           {{8, -1, 8}, true},       {{12.01f, 0, 10}, false},
                                                           {{10, 1.01f, 10}, false}, {{0, 0, 0}, false}};
    for (const auto& [en, dentro] : casos) {
        // Setting the transform is enough here, because colocar() has already switched the
        // controller off.
        p.root->transform().setPosition(en);
        EXPECT_EQ(evento->JugadorEnZona(), dentro) << en.x << " " << en.y << " " << en.z;
    }
    // The player goes back to the centre of the box, so only the missing zone can make the test
    // fail.
    evento->zonaObjetivo = nullptr;
    p.root->transform().setPosition({10, 0, 10});
    EXPECT_FALSE(evento->JugadorEnZona());
}

TEST_F(EventoTest, APlayerWithoutItsComponentsIsWarnedAboutInOrderAndNoPlayerLoses) {
    // An object with nothing but the tag: it is found as the player, and then each component the
    // event looks for on it is missing.
    engine::GameObject::create("Jugador").tag = "Player";
    // Set after the event was created but before the raise, which is when the delay matters.
    evento->retrasoInicio = 0;
    stepFrames(1);
    wm->OnTodasLasOleadasCompletadas.raise(3);
    // Without a delay the countdown starts inside the completion handler.
    EXPECT_EQ(marcas, (std::vector<std::string>{"iniciado"}));
    std::vector<std::string> avisos;
    // Every warning is kept, in the order it was logged, so the comparison below also fails on one
    // too many or on two that change places.
    for (const engine::LogEntry& e : log().entries())
        if (e.level == engine::LogLevel::Warning) avisos.push_back(e.text);
    const std::vector<std::string> esperados = {
        "[Scr_EventoPostOleadas] No se encontró Scr_PlayerStats en el jugador.",
        "[Scr_EventoPostOleadas] No se encontró Scr_CameraThirdPerson en el jugador.",
        "[Scr_EventoPostOleadas] No se encontró Scr_PlayerMovement en el jugador.",
        "[Scr_EventoPostOleadas] No se encontró Scr_Abilities en el jugador.",
        "[Scr_EventoPostOleadas] No se encontró Scr_WeaponController en el jugador."};
    EXPECT_EQ(avisos, esperados);
    ASSERT_TRUE(stepUntil([&] { return marcas.size() == 2; }, 3000));
    // The bare player stands outside the zone, so the countdown ends in a defeat. The missing
    // components do not stop the event from reaching its results, and with no stats to read the
    // kills are 0.
    EXPECT_EQ(marcas.back(), "agotado");
    stepSeconds(5.1);
    EXPECT_EQ(resultados->killsObtenidas, 0);

    // With no player at all nothing is resolved and nothing is logged.
    EXPECT_EQ(evento->JugadorEnZona(), false);
}

TEST_F(EventoTest, TheZoneBorrowsAStructureIndicatorAndTheNPCsLeftAreRemovedAtTheEnd) {
    engine::GameObject& lienzo = engine::GameObject::create("Canvas");
    lienzo.addComponent<engine::Canvas>();
    EstructuraSalud& huerto = engine::GameObject::create("Huerto").addComponent<EstructuraSalud>();
    // The structure gets its icon and canvas before its first frame, so that it has an indicator
    // to lend when the event starts.
    huerto.iconoSinLevantar = engine::UiAssets::addSprite("IconoHuerto", 8, 8);
    huerto.canvasIndicador = &engine::ensureRectTransform(lienzo);
    engine::GameObject& plantilla = engine::GameObject::createTemplate("Zombi");
    plantilla.addComponent<Scr_BasicNPC>();
    std::vector<engine::Ref<Scr_BasicNPC>> zombis;
    for (int i = 0; i < 3; ++i) {
        Scr_BasicNPC& n = *engine::instantiate(plantilla).getComponent<Scr_BasicNPC>();
        // These NPCs do not come from the spawner's own waves, so they are registered by hand to
        // be counted by it and removed at the end.
        sp->RegistrarNPCExterno(&n);
        // Kept as a Ref, so that it reads as null once the NPC is destroyed.
        zombis.emplace_back(&n);
    }
    // With the drip off its coroutine stays null, and no further NPC joins the three registered
    // here.
    evento->activarGoteoZombies = false;
    completar();
    ASSERT_TRUE(stepUntil([&] { return !marcas.empty(); }, 1000));
    ASSERT_NE(evento->indicadorZona.get(), nullptr);
    // The same object as the structure's indicator, borrowed and not copied, which is why the last
    // check looks at huerto to see it hidden.
    EXPECT_EQ(evento->indicadorZona.get(), huerto.indicador.get());
    EXPECT_TRUE(evento->indicadorZona->gameObject().activeSelf());
    const float altura = evento->indicadorZona->alturaGuardada;
    // The anchor is the centre of the zone raised by the stored height, so here (10, altura, 10).
    EXPECT_EQ(evento->indicadorZona->anchorMundo, zona->bounds().center + glm::vec3(0, altura, 0));
    EXPECT_TRUE(sp->corrutinaGoteo.isNull());
    ASSERT_TRUE(stepUntil([&] { return marcas.size() == 2; }, 3000));
    // One more frame lets the removals take effect before the references are read.
    stepFrames(1);
    for (const auto& z : zombis) EXPECT_EQ(z.get(), nullptr);
    EXPECT_EQ(sp->CurrentNPCs(), 0);
    EXPECT_FALSE(huerto.indicador->gameObject().activeSelf());
}

TEST_F(EventoTest, WithoutAZoneThereIsNoIndicatorNoAttractionAndTheTestFails) {
    // Standing where the zone would be does not help.
    combat_test::Player p = jugadorCompleto({10, 0.5f, 10});
    colocar(p, {10, 0.5f, 10});
    // Cleared before the completion is raised, so the whole event runs without a zone. The
    // countdown still goes through to its end, and the missing zone counts as not reached.
    evento->zonaObjetivo = nullptr;
    completar();
    ASSERT_TRUE(stepUntil([&] { return !marcas.empty(); }, 1000));
    EXPECT_EQ(evento->indicadorZona.get(), nullptr);
    EXPECT_EQ(RegistrosNpc::zonaAtraccion.get(), nullptr);
    ASSERT_TRUE(stepUntil([&] { return marcas.size() == 2; }, 3000));
    EXPECT_EQ(marcas.back(), "agotado");
}

}  // namespace
