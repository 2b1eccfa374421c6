// The wave HUD against the wave manager's events: labels and banners, the rest countdown and its ticks,
// the time-attack timer, the counter's punch, the indicators and the exit on defeat.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/time.h"
#include "engine/io/preferences.h"
#include "engine/ui/canvas.h"
#include "match/EstructuraSalud.h"
#include "match/Scr_NPCSpawner.h"
#include "match/Scr_WaveManager.h"
#include "match/Scr_WaveUI.h"
#include "match/pantallas_fixture.h"
#include "support/engine_fixture.h"

namespace {

using pantallas_test::elemento;
using pantallas_test::texto;
using T = TipoOleada;

// Raises the manager's events by hand instead of playing waves, then steps time and reads what the
// HUD shows.
class WaveUITest : public testing_support::EngineTest {
protected:
    // The manager has to exist before the HUD: one created while no active manager is present ends
    // up with a null waveManager. The defeat list stays empty here for the tests that need it.
    WaveUITest() {
        engine::GameObject& o = engine::GameObject::create("Oleadas");
        sp = &o.addComponent<Scr_NPCSpawner>();
        wm = &o.addComponent<Scr_WaveManager>();
        hud = &pantallas_test::crearConReferencias<Scr_WaveUI>("HUD", [this](Scr_WaveUI& h) {
            h.grupoDescanso = &elemento("Descanso");
            h.textoCuentaAtras = &texto("CuentaAtras", h.grupoDescanso.get());
            h.grupoOleada = &elemento("GrupoOleada");
            h.textoOleada = &texto("Oleada", h.grupoOleada.get());
            h.textoZombies = &texto("Zombies");
            h.indicadorInicio = &elemento("Inicio");
            h.indicadorLapidas = &elemento("Lapidas");
            h.textoIndicadorOleada = &texto("BannerOleada");
            h.textoIndicadorEspecial = &texto("BannerEspecial");
            // A rest position other than the origin lets the sweep test tell a banner put back in
            // its own place from one reset to zero.
            h.textoIndicadorEspecial->transform().setLocalPosition({0, -50, 0});
            h.sonidoTick = engine::AudioClip::create("tick", 0.1f);
            h.labelPlayerName = &texto("Nombre");
            h.indicadorFin = &elemento("Fin");
            h.indicadorOleadaPerfecta = &elemento("Perfecta");
            h.indicadorPartidaCompletada = &elemento("Completada");
            h.grupoContrarreloj = &elemento("Contrarreloj");
            h.textoContrarreloj = &texto("Reloj", h.grupoContrarreloj.get());
        });
    }

    bool activo(const engine::Ref<engine::GameObject>& o) const { return o->activeSelf(); }
    bool activo(const engine::Ref<engine::Text>& t) const { return t->gameObject().activeSelf(); }
    std::string cuenta() const { return hud->textoCuentaAtras->text; }
    int ticks() {
        return eng().service<engine::AudioSystem>().countCalls(engine::AudioCallKind::OneShot, "tick");
    }
    // Steps until the predicate holds; the game time it took.
    double tiempoHasta(const std::function<bool()>& p) {
        const double t0 = engine::Time::timeAsDouble();
        EXPECT_TRUE(stepUntil(p, 3000));
        return engine::Time::timeAsDouble() - t0;
    }

    Scr_NPCSpawner* sp = nullptr;
    Scr_WaveManager* wm = nullptr;
    Scr_WaveUI* hud = nullptr;
};

TEST_F(WaveUITest, EveryElementStartsHiddenAndTheNameComesFromThePreference) {
    for (const auto& o : {hud->grupoDescanso, hud->grupoOleada, hud->indicadorInicio, hud->indicadorLapidas,
                          hud->indicadorFin, hud->indicadorOleadaPerfecta, hud->indicadorPartidaCompletada,
                          hud->grupoContrarreloj})
        EXPECT_FALSE(activo(o)) << o->name;
    EXPECT_FALSE(activo(hud->textoIndicadorOleada));
    EXPECT_EQ(hud->labelPlayerName->text, "Player");

    // Written before the second HUD is created, because the name is taken as a HUD starts. That
    // HUD has only its label assigned, so it must cope with its other references being null.
    engine::Preferences::shared().setString("NamePlayer", "Rosa");
    Scr_WaveUI& otro = pantallas_test::crearConReferencias<Scr_WaveUI>(
        "HUD2", [](Scr_WaveUI& h) { h.labelPlayerName = &texto("Nombre2"); });
    EXPECT_EQ(otro.labelPlayerName->text, "Rosa");
}

TEST_F(WaveUITest, SpecialBannerNamesByWaveType) {
    // Types 1 to 8 have a name; 0, 9 and -1 give an empty text. The parameter is an int, so
    // numbers outside the enum can be asked for.
    const std::vector<std::pair<int, std::string>> casos = {{0, ""},
                                                            {1, "EMBOSCADA!!!"},
                                                            {2, "DETÉN LA BOMBA"},
                                                            {3, "GIGANTES!"},
                                                            {4, "ESBIRROS AL ATAQUE"},
                                                            {5, "JARDIN SIN DAÑOS!!"},
                                                            {6, "A CONTRARRELOJ"},
                                                            {7, "DEFIENDE LOS JARDINES"},
                                                            {8, "DESTRUYE LAS TUMBAS!!"},
                                                            {9, ""},
                                                            {-1, ""}};
    for (const auto& [tipo, nombre] : casos)
        EXPECT_EQ(Scr_WaveUI::NombreOleadaEspecial(tipo), nombre) << tipo;
}

TEST_F(WaveUITest, WaveStartShowsTheLabelAndEitherTheStartIndicatorOrTheBanners) {
    struct Caso {
        int numero;
        T tipo;
        bool inicio, banner, especial;
        std::string textoEspecial;
    };
    // Wave 1 shows the start indicator whatever its type, so even a TumbasWave gets no banner
    // there. Later waves show the number banner, and a special type adds its own: wave 4 has one
    // banner, wave 7 has two.
    const std::vector<Caso> casos = {{1, T::Normal, true, false, false, ""},
                                     {1, T::TumbasWave, true, false, false, ""},
                                     {4, T::Normal, false, true, false, ""},
                                     {7, T::DefiendeBasesWave, false, true, true, "DEFIENDE LOS JARDINES"}};
    for (const Caso& c : casos) {
        hud->textoIndicadorEspecial->text.clear();
        wm->OnOleadaIniciada.raise(c.numero, c.tipo, T::Normal);
        SCOPED_TRACE(c.numero);
        EXPECT_EQ(hud->textoOleada->text, "Oleada " + std::to_string(c.numero));
        EXPECT_TRUE(activo(hud->grupoOleada));
        EXPECT_EQ(activo(hud->indicadorInicio), c.inicio);
        EXPECT_EQ(activo(hud->textoIndicadorOleada), c.banner);
        EXPECT_EQ(activo(hud->textoIndicadorEspecial), c.especial);
        if (c.banner) {
            EXPECT_EQ(hud->textoIndicadorOleada->text, "OLEADA " + std::to_string(c.numero));
        }
        EXPECT_EQ(hud->textoIndicadorEspecial->text, c.textoEspecial);
        stepSeconds(3.5);
        EXPECT_FALSE(activo(hud->indicadorInicio));
        EXPECT_FALSE(activo(hud->textoIndicadorOleada));
        EXPECT_FALSE(activo(hud->textoIndicadorEspecial));
    }
}

TEST_F(WaveUITest, BannersEnterFromTheLeftPauseInTheMiddleAndLeaveToTheRight) {
    engine::Transform& ola = hud->textoIndicadorOleada->transform();
    engine::Transform& esp = hud->textoIndicadorEspecial->transform();
    wm->OnOleadaIniciada.raise(7, T::DefiendeBasesWave, T::Normal);
    // Read before any frame is stepped: the raise itself puts the banner at its starting point, so
    // it is not seen in the middle first.
    EXPECT_NEAR(ola.localPosition().x, -700, 1);
    stepSeconds(1.5);
    EXPECT_NEAR(ola.localPosition().x, 0, 1);
    EXPECT_NEAR(esp.localPosition().x, 0, 1);
    EXPECT_NEAR(esp.localPosition().y, -50, 1e-3);
    EXPECT_NEAR(hud->cgTextoIndicadorOleada->alpha, 1, 1e-3);
    stepSeconds(1.4);
    EXPECT_GT(ola.localPosition().x, 500);
    EXPECT_LT(hud->cgTextoIndicadorOleada->alpha, 0.9f);
    // At 3.1 s the banners are hidden and back in their rest positions, which for the special one
    // means y = -50.
    stepSeconds(0.2);
    EXPECT_FALSE(activo(hud->textoIndicadorOleada));
    EXPECT_EQ(ola.localPosition(), glm::vec3(0));
    EXPECT_EQ(esp.localPosition(), glm::vec3(0, -50, 0));
}

TEST_F(WaveUITest, ARestCountsDownEverySecondWithATickAndFadesAsItEnds) {
    // The numbers :20 down to :1 make 20 ticks, the first at once. Between the first and the last
    // lie 19 intervals, hence 19 s until :1, and the last second runs out at 20 s.
    wm->OnDescansoIniciado.raise(20);
    stepFrames(1);
    EXPECT_TRUE(activo(hud->grupoDescanso));
    EXPECT_EQ(cuenta(), ":20");
    EXPECT_EQ(ticks(), 1);
    const double aUno = tiempoHasta([this] { return cuenta() == ":1"; });
    EXPECT_NEAR(aUno, 19, 0.05);
    EXPECT_EQ(ticks(), 20);
    EXPECT_NEAR(aUno + tiempoHasta([this] { return !activo(hud->grupoDescanso); }), 20, 0.05);
    // The tick at :1 raised the pitch to 1.6; the end of the countdown has to put the source back
    // to 1.
    EXPECT_EQ(hud->audioSource->pitch, 1.0f);
}

TEST_F(WaveUITest, TheTickRisesInPitchOverTheLastSeconds) {
    // The pitch climbs 0.15 for each second below 5: 1.15 at 4, up to 1.6 at 1. The tick at 0
    // holds at 1.6 instead of reaching 1.75, and from 5 upwards it stays at 1.
    const std::vector<std::pair<int, float>> casos = {{9, 1.0f}, {6, 1.0f},  {5, 1.0f}, {4, 1.15f},
                                                      {3, 1.3f}, {2, 1.45f}, {1, 1.6f}, {0, 1.6f}};
    for (const auto& [s, pitch] : casos) {
        hud->ReproducirTick(s);
        EXPECT_NEAR(hud->audioSource->pitch, pitch, 1e-5) << s;
    }
    // A span of one second leaves no steps to climb over, so even the tick at 1 keeps the normal
    // pitch.
    hud->segundosConPitchAgudo = 1;
    hud->ReproducirTick(1);
    EXPECT_EQ(hud->audioSource->pitch, 1.0f);
    EXPECT_EQ(ticks(), 9);
}

TEST_F(WaveUITest, AShortRestShowsOneAtOnceAndIsGoneWithinASecond) {
    // Half a second is rounded up to a whole one, so the group stays for about 1 s, longer than
    // the rest itself.
    wm->OnDescansoIniciado.raise(0.5f);
    stepFrames(1);
    EXPECT_EQ(cuenta(), ":1");
    EXPECT_NEAR(tiempoHasta([this] { return !activo(hud->grupoDescanso); }), 1, 0.05);
}

TEST_F(WaveUITest, ARestWaitsForTheEndOfWaveIndicatorAndIsShortenedByTheWait) {
    // The order matters: the end of the wave brings up its indicator first, so the rest raised in
    // the same frame has something to wait for.
    wm->OnOleadaTerminada.raise();
    wm->OnDescansoIniciado.raise(10);
    stepFrames(1);
    EXPECT_TRUE(activo(hud->indicadorFin));
    // The indicator pops in (0.4 s), holds 2 s and fades in 0.5 s: 7.1 s of the rest are left.
    const double espera = tiempoHasta([this] { return activo(hud->grupoDescanso); });
    EXPECT_NEAR(espera, 2.9, 0.05);
    EXPECT_FALSE(activo(hud->indicadorFin));
    // Whole seconds from :8, so it ends within a second of the rest.
    EXPECT_EQ(cuenta(), ":8");
    // The 7.1 s left round up to 8 counted seconds: 2.9 + 8 = 10.9 s, 0.9 s past the nominal rest
    // of 10.
    EXPECT_NEAR(espera + tiempoHasta([this] { return !activo(hud->grupoDescanso); }), 10.9, 0.05);
}

TEST_F(WaveUITest, AWaveStartCallsOffACountdownStillWaitingOrPlaying) {
    wm->OnOleadaPerfecta.raise();
    wm->OnDescansoIniciado.raise(10);
    stepSeconds(1);
    wm->OnOleadaIniciada.raise(5, T::Normal, T::Normal);
    // This makes 5 s in all, well past the 2.9 s at which the waiting countdown would have
    // appeared; zero ticks show it was dropped, not delayed.
    stepSeconds(4);
    EXPECT_FALSE(activo(hud->grupoDescanso));
    EXPECT_EQ(ticks(), 0);

    wm->OnDescansoIniciado.raise(10);
    stepSeconds(2);
    EXPECT_TRUE(activo(hud->grupoDescanso));
    wm->OnOleadaIniciada.raise(6, T::Normal, T::Normal);
    EXPECT_FALSE(activo(hud->grupoDescanso));
    const int n = ticks();
    stepSeconds(2);
    EXPECT_EQ(ticks(), n);
}

TEST_F(WaveUITest, TheTimerShowsMinutesFromSixtySecondsAndTurnsRedNearTheEnd) {
    struct Caso {
        float restante;
        std::string texto;
        bool rojo;
    };
    // Seconds are rounded up before the format is chosen: 74.8 becomes 75 and 1:15, 59.8 becomes
    // 60 and 1:00, while 59 stays plain. 10.2 shows 11 in white and 10 turns red. Below zero the
    // text stops at 0, without a minus sign.
    const std::vector<Caso> casos = {{74.8f, "1:15", false}, {59.8f, "1:00", false}, {59, "59", false},
                                     {10.2f, "11", false},   {10, "10", true},       {0.1f, "1", true},
                                     {-0.5f, "0", true}};
    for (const Caso& c : casos) {
        wm->OnContrarrelojActualizado.raise(c.restante);
        EXPECT_EQ(hud->textoContrarreloj->text, c.texto) << c.restante;
        EXPECT_EQ(hud->textoContrarreloj->color, c.rojo ? engine::Color::red() : engine::Color::white());
    }
    EXPECT_TRUE(activo(hud->grupoContrarreloj));
    wm->OnContrarrelojFin.raise();
    stepSeconds(0.55);
    EXPECT_FALSE(activo(hud->grupoContrarreloj));
    EXPECT_EQ(Scr_WaveUI::FormatearTiempo(605), "10:05");
}

TEST_F(WaveUITest, ACounterUpdateDuringAPunchRestartsItFromTheRestScale) {
    engine::Transform& z = hud->textoZombies->transform();
    wm->OnZombiesActualizado.raise(5, 8);
    EXPECT_EQ(hud->textoZombies->text, "5");
    stepSeconds(0.06);
    EXPECT_GT(z.localScale().x, 1.2f);
    wm->OnZombiesActualizado.raise(4, 8);
    EXPECT_EQ(hud->textoZombies->text, "4");
    // Checked without a step: the second update restores scale 1 before its own punch. Starting
    // from the enlarged scale would take that size for the rest scale and leave the label too big.
    EXPECT_EQ(z.localScale(), glm::vec3(1));
    stepSeconds(0.3);
    EXPECT_EQ(z.localScale(), glm::vec3(1));
}

TEST_F(WaveUITest, TheMatchCompleteIndicatorFollowsTheEndOfWaveIndicator) {
    // This event alone also brings up the end-of-wave indicator, which takes 0.4 + 2 + 0.5 = 2.9 s
    // before the match indicator gets its turn. That one then runs 0.4 + 4 + 0.5 = 4.9 s.
    wm->OnPartidaCompletada.raise();
    stepFrames(1);
    EXPECT_TRUE(activo(hud->indicadorFin));
    EXPECT_FALSE(activo(hud->indicadorPartidaCompletada));
    EXPECT_NEAR(tiempoHasta([this] { return activo(hud->indicadorPartidaCompletada); }), 2.9, 0.05);
    EXPECT_FALSE(activo(hud->indicadorFin));
    // It holds 2 s longer than the others.
    EXPECT_NEAR(tiempoHasta([this] { return !activo(hud->indicadorPartidaCompletada); }), 4.9, 0.05);

    wm->OnLapidasAlzadas.raise();
    EXPECT_TRUE(activo(hud->indicadorLapidas));
}

TEST_F(WaveUITest, OnDefeatTheShownElementsLeaveInTurnAndHiddenOnesStayAsTheyAre) {
    engine::GameObject& a = elemento("A");
    engine::GameObject& oculto = elemento("Oculto");
    engine::GameObject& b = elemento("B");
    oculto.setActive(false);
    a.transform().setLocalPosition({10, 5, 0});
    // The list mixes shown, hidden and null entries; the last two must be skipped without costing
    // time.
    hud->elementosUIDerrota = {&a, &oculto, nullptr, &b};
    EstructuraSalud::OnAlgunaEstructuraDestruida.raise();
    stepSeconds(0.2);
    EXPECT_GT(a.transform().localPosition().y, 5);
    EXPECT_TRUE(a.activeSelf());
    stepSeconds(0.22);
    EXPECT_FALSE(a.activeSelf());
    EXPECT_EQ(a.transform().localPosition(), glm::vec3(10, 5, 0));
    // b started one stagger (0.06 s) after a: the hidden element took no turn.
    EXPECT_TRUE(b.activeSelf());
    // Now 0.48 s in. Had the hidden element taken a turn, b would have started at 0.12 s and still
    // be shown, since its exit lasts more than 0.36 s, as the check at 0.42 s proved.
    stepSeconds(0.06);
    EXPECT_FALSE(b.activeSelf());
    EXPECT_FALSE(oculto.activeSelf());
    // The group used for fading is added only to elements that leave, so a skipped one is left
    // without it.
    EXPECT_EQ(oculto.getComponent<engine::CanvasGroup>(), nullptr);
}

TEST_F(WaveUITest, WithoutAManagerTheHUDFollowsOnlyTheDefeat) {
    // Must come before the HUD below is created, since a HUD looks for its manager as it starts.
    wm->gameObject().setActive(false);
    engine::GameObject& e = elemento("E");
    Scr_WaveUI& solo = pantallas_test::crearConReferencias<Scr_WaveUI>("Solo", [&](Scr_WaveUI& h) {
        h.textoOleada = &texto("SoloOleada");
        h.elementosUIDerrota = {&e};
    });
    EXPECT_EQ(solo.waveManager.get(), nullptr);
    EstructuraSalud::OnAlgunaEstructuraDestruida.raise();
    stepSeconds(0.5);
    EXPECT_FALSE(e.activeSelf());
}

}  // namespace
