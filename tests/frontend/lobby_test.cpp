// The lobby: what it shows at start, the two tabs and the shop's closing animation, the Ops pickers and
// the start on the chosen map, the exit confirmation, and the music that never repeats a track at once.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/io/preferences.h"
#include "engine/ui/graphic.h"
#include "frontend/Scr_LobbyManager.h"
#include "frontend/Scr_MapSelectorManager.h"
#include "frontend/frontend_fixture.h"
#include "match/Scr_PlayerCoins.h"

namespace {

// The reopen test steps 0.2 s into a closing, so this length must stay above 0.2 s or that closing
// would already have finished when the shop is shown again.
constexpr float kCierre = 0.5f;  // seconds of the shop's closing clip

// The sole transition leaves Abierta when the Close trigger is set, and nothing leads out of
// Cerrar. The closing therefore lasts kCierre seconds, which the waits in the tests are built on.
std::shared_ptr<const engine::AnimatorController> controladorTienda() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->parameters = {{"Close", engine::AnimatorParameterType::Trigger}};
    c->states = {{"Abierta", 1.0f, 1.0f, true}, {"Cerrar", kCierre}};
    c->transitions = {{"Abierta", "Cerrar", {{engine::AnimatorConditionMode::If, "Close"}}}};
    return c;
}

// Preferences and the map selection must be written before the lobby is built, because its start
// reads them. The tests then step one frame before they look at labels and buttons.
class LobbyTest : public frontend_test::FrontendTest {
protected:
    // `opsVisible`: the scene shows the Ops panel already, as the lobby scene does.
    Scr_LobbyManager& lobby(bool opsVisible = true, bool conConfirmacion = true) {
        // The lambda fills in the references a scene would provide. A test that needs one of them
        // absent leaves it out here, as the confirmation panel shows.
        return content::ConReferencias<Scr_LobbyManager>("Lobby", [&](Scr_LobbyManager& l) {
            l.panelPlayOps = &content::Elemento("Ops");
            l.panelPlayOps->setActive(opsVisible);
            l.panelShop = &content::Elemento("Tienda");
            l.panelShopAnimator = &l.panelShop->addComponent<engine::Animator>();
            l.panelShopAnimator->setController(controladorTienda());
            l.btn_tabOps = &boton("TabOps");
            l.btn_tabShop = &boton("TabTienda");
            l.img_tabOpsBackground = &content::Elemento("FondoOps").addComponent<engine::Image>();
            l.img_tabShopBackground = &content::Elemento("FondoTienda").addComponent<engine::Image>();
            l.lbl_difficulty = &content::Texto("Dificultad");
            // "escena" is a marker. As long as a test still reads it, no refresh has written the
            // label.
            l.lbl_difficulty->text = "escena";
            l.lbl_waveLimit = &content::Texto("Oleadas");
            l.lbl_waveLimit->text = "escena";
            l.lbl_shopPlayerCoins = &content::Texto("Monedas");
            l.lbl_playerName1 = &content::Texto("Nombre1");
            l.lbl_playerName2 = &content::Texto("Nombre2");
            l.lbl_lastMatchKills = &content::Texto("Kills");
            // Left null, this reference selects the other exit path, where a request leaves for
            // the main menu without asking.
            if (conConfirmacion) l.panelConfirmExit = &content::Elemento("Confirmar");
            l.btn_exitToMenu = &boton("Salir");
            engine::AudioSource& musica = content::Elemento("Musica").addComponent<engine::AudioSource>();
            // No clip is added to clipsMusica here; the two music tests build their own lobby to
            // have tracks.
            musica.playOnAwake = false;
            l.audioSourceMusica = &musica;
        });
    }
    static engine::Preferences& prefs() { return engine::Preferences::shared(); }
};

TEST_F(LobbyTest, StartShowsNameKillsAndCoinsButLeavesTheSceneOpsStateUntilATabOrPickerIsPressed) {
    // The difficulty is stored as its index, but the wave limit as a number of waves. The options
    // run endless (0), 5, 10, 15, 20, so a stored 15 gives waveLimitIndex 3, while a stored
    // difficulty of 3 is already the index.
    prefs().setString("NamePlayer", "Rosa");
    prefs().setInt("DifficultySelected", 3);
    prefs().setInt("WaveLimitSelected", 15);
    Scr_LobbyManager& l = lobby();
    stepFrames(1);
    EXPECT_EQ(l.lbl_playerName1->text, "Rosa");
    EXPECT_EQ(l.lbl_playerName2->text, "Rosa");
    EXPECT_EQ(l.lbl_lastMatchKills->text, "0");
    EXPECT_EQ(l.lbl_shopPlayerCoins->text, "0");
    EXPECT_FALSE(l.panelConfirmExit->activeSelf());
    EXPECT_EQ(l.difficultyIndex, 3);
    EXPECT_EQ(l.waveLimitIndex, 3);
    // The Ops panel was already up, so the Ops tab returned at once and refreshed nothing.
    l.ShowTabOps();
    EXPECT_EQ(l.lbl_difficulty->text, "escena");
    EXPECT_EQ(l.lbl_waveLimit->text, "escena");
    // Going through the shop hides the Ops panel, so the next ShowTabOps gets past its early
    // return and replaces the marker texts.
    l.ShowTabShop();
    l.ShowTabOps();
    EXPECT_EQ(l.lbl_difficulty->text, "LOCUUURAAA!!!");
    EXPECT_EQ(l.lbl_waveLimit->text, "15 OLEADAS");

    // Coins earned while the lobby is up reach its label; a disabled lobby stops listening.
    engine::GameObject::create("Cartera").addComponent<Scr_PlayerCoins>();
    Scr_PlayerCoins::AddCoins(7);
    EXPECT_EQ(l.lbl_shopPlayerCoins->text, "7");
    // The second coin is added only after the lobby is disabled, so a label still at 7 proves that
    // the lobby no longer reacts to the wallet.
    l.setEnabled(false);
    Scr_PlayerCoins::AddCoins(1);
    EXPECT_EQ(l.lbl_shopPlayerCoins->text, "7");
}

// With the Ops panel hidden, the start itself opens that tab: it refreshes the labels, paints the
// tabs and closes the shop. No difficulty or limit is stored, so the labels also show the
// fallbacks, NORMAL and 10 waves.
TEST_F(LobbyTest, AHiddenOpsPanelIsShownAndRefreshedAtStart) {
    prefs().setInt("LastMatchKills", 42);
    Scr_LobbyManager& l = lobby(false);
    stepFrames(1);
    EXPECT_TRUE(l.panelPlayOps->activeSelf());
    // Twice the clip leaves room for the frames around it, since the hide comes slightly later
    // than the 0.5 s of the clip itself.
    stepSeconds(kCierre * 2);
    EXPECT_FALSE(l.panelShop->activeSelf()) << "closed with its clip";
    EXPECT_EQ(l.lbl_difficulty->text, "NORMAL");
    EXPECT_EQ(l.lbl_waveLimit->text, "10 OLEADAS");
    EXPECT_EQ(l.lbl_lastMatchKills->text, "42");
    EXPECT_EQ(l.lbl_playerName1->text, "Player");
    EXPECT_EQ(l.img_tabOpsBackground->color, l.colorTabActive);
    EXPECT_EQ(l.img_tabShopBackground->color, l.colorTabInactive);
    // The button of the tab on display is switched off and the other stays on, so a press can only
    // lead to the other tab.
    EXPECT_FALSE(l.btn_tabOps->interactable);
    EXPECT_TRUE(l.btn_tabShop->interactable);
}

// Switching to Ops shows its panel at once but leaves the shop up until its clip has played. The
// test follows one full closing, then one interrupted by reopening the shop.
TEST_F(LobbyTest, TheShopClosesAfterItsClipAndAShopReopenedMeanwhileStaysOpen) {
    Scr_LobbyManager& l = lobby();
    stepFrames(1);
    l.ShowTabShop();
    EXPECT_TRUE(l.panelShop->activeSelf());
    EXPECT_FALSE(l.panelPlayOps->activeSelf());
    EXPECT_EQ(l.img_tabShopBackground->color, l.colorTabActive);
    EXPECT_TRUE(l.btn_tabOps->interactable);
    EXPECT_FALSE(l.btn_tabShop->interactable);
    // A second press changes nothing.
    l.img_tabShopBackground->color = engine::Color::red();
    l.ShowTabShop();
    // Red is neither tab colour the lobby sets here, so a repaint by the second press would
    // replace it and fail this check.
    EXPECT_EQ(l.img_tabShopBackground->color, engine::Color::red());

    enElFrame([&] { l.ShowTabOps(); });
    EXPECT_TRUE(l.panelPlayOps->activeSelf());
    EXPECT_TRUE(l.panelShop->activeSelf()) << "hidden by its clip, not at once";
    // After exactly the clip's 0.5 s the shop is still shown, and one more frame hides it. The two
    // checks pin the hide to that frame.
    stepSeconds(kCierre);
    EXPECT_TRUE(l.panelShop->activeSelf());
    stepFrames(1);
    EXPECT_FALSE(l.panelShop->activeSelf()) << "after the clip and one frame";

    enElFrame([&] { l.ShowTabShop(); });
    enElFrame([&] { l.ShowTabOps(); });
    stepSeconds(0.2);
    // The shop reopens 0.2 s into the 0.5 s closing. A hide left over from that closing would fall
    // due about 0.3 s from here, well within the 1 s waited next.
    enElFrame([&] { l.ShowTabShop(); });
    stepSeconds(kCierre * 2);
    EXPECT_TRUE(l.panelShop->activeSelf()) << "the pending hide of the first closing was dropped";
}

TEST_F(LobbyTest, ThePickersCycleInRangeFromAnyStoredIndex) {
    struct Caso {
        int guardada;
        int paso;  // +1 next, -1 previous
        const char* nombre;
    };
    // The four names have the indices 0 to 3, and a stored value outside them is wrapped. From 7,
    // one step on is 8, which is 0 modulo 4: FACIL. From -6, one step back is -7, which wraps to
    // 1: NORMAL. A plain C++ remainder would give -3 there, so negative values need the extra
    // correction.
    for (const Caso& c : {Caso{0, -1, "LOCUUURAAA!!!"}, Caso{3, 1, "FACIL"}, Caso{7, 1, "FACIL"},
                          Caso{-6, -1, "NORMAL"}, Caso{1, 1, "DIFÍCIL"}}) {
        SCOPED_TRACE(c.guardada);
        prefs().setInt("DifficultySelected", c.guardada);
        Scr_LobbyManager& l = lobby();
        stepFrames(1);
        c.paso > 0 ? l.NextDifficulty() : l.PreviousDifficulty();
        EXPECT_EQ(l.lbl_difficulty->text, c.nombre);
        // Destruction takes effect with the next frame, so one is stepped before the following
        // case builds its own lobby.
        engine::destroy(l.gameObject());
        stepFrames(1);
    }
    prefs().setInt("WaveLimitSelected", 20);
    Scr_LobbyManager& l = lobby();
    stepFrames(1);
    // 20 is the last option, so the next one wraps round to endless at index 0, and stepping back
    // returns to 20.
    l.NextWaveLimit();
    EXPECT_EQ(l.lbl_waveLimit->text, "INFINIOPERACIONES");
    l.PreviousWaveLimit();
    EXPECT_EQ(l.lbl_waveLimit->text, "20 OLEADAS");
    // A stored limit that is none of the options starts on the first.
    prefs().setInt("WaveLimitSelected", 7);
    Scr_LobbyManager& otro = lobby();
    stepFrames(1);
    EXPECT_EQ(otro.waveLimitIndex, 0);
}

// Blank text counts as no selection: both the empty string and a space with a tab give the warning
// and the default map. A real selection is loaded as it stands, without a warning.
TEST_F(LobbyTest, StartStoresTheChoicesAndLoadsTheChosenMapOrTheDefault) {
    struct Caso {
        const char* seleccion;
        const char* escena;
        bool aviso;
    };
    for (const Caso& c : {Caso{"Scn_Mapa2", "Scn_Mapa2", false}, Caso{"", "Scn_OpsMap", true},
                          Caso{" \t", "Scn_OpsMap", true}}) {
        SCOPED_TRACE(c.seleccion);
        // Without this, the warning of one case would still be in the log and satisfy the check of
        // the next.
        log().clear();
        prefs().setInt("DifficultySelected", 1);
        prefs().setInt("WaveLimitSelected", 10);
        Scr_MapSelectorManager::MapaSeleccionado(c.seleccion);
        Scr_LobbyManager& l = lobby();
        stepFrames(1);
        // One step back from each stored choice: difficulty 1 becomes 0 (Facil), and 10 waves
        // become 5. The store must then hold 0 and 5, an index and a wave count.
        l.PreviousDifficulty();
        l.PreviousWaveLimit();
        l.StartGameOps();
        EXPECT_EQ(Scr_GameDifficultyManager::DificultadActual(), Dificultad::Facil);
        EXPECT_EQ(Scr_GameDifficultyManager::LimiteOleadasActual(), LimiteOleadas::Cinco);
        EXPECT_EQ(prefs().getInt("DifficultySelected"), 0);
        EXPECT_EQ(prefs().getInt("WaveLimitSelected"), 5);
        EXPECT_EQ(escenaTrasElFrame(), c.escena);
        EXPECT_EQ(log().contains(engine::LogLevel::Warning,
                                 "[Scr_LobbyManager] No se encontró un mapa seleccionado "
                                 "(Scr_MapSelectorManager.MapaSeleccionado vacío). Se usará el mapa por "
                                 "defecto: 'Scn_OpsMap'."),
                  c.aviso);
    }
}

TEST_F(LobbyTest, TheExitAsksFirstWhenThereIsAConfirmationPanel) {
    Scr_LobbyManager& l = lobby();
    stepFrames(1);
    l.RequestExitToMainMenu();
    EXPECT_TRUE(l.panelConfirmExit->activeSelf());
    EXPECT_FALSE(l.btn_tabOps->interactable);
    EXPECT_FALSE(l.btn_tabShop->interactable);
    EXPECT_FALSE(l.btn_exitToMenu->interactable);
    l.CancelExitToMainMenu();
    EXPECT_FALSE(l.panelConfirmExit->activeSelf());
    // Cancelling restores the buttons according to the current tab instead of switching them all
    // on, so the Ops button stays off while Ops is shown.
    EXPECT_FALSE(l.btn_tabOps->interactable) << "the current tab's own button stays off";
    EXPECT_TRUE(l.btn_tabShop->interactable);
    EXPECT_TRUE(l.btn_exitToMenu->interactable);
    // Neither asking nor cancelling may request a scene, so the name is still empty after the
    // frame.
    EXPECT_EQ(escenaTrasElFrame(), "");
    l.ExitToMainMenu();
    EXPECT_EQ(escenaTrasElFrame(), "Scn_MainMenu");

    lobby(true, false).RequestExitToMainMenu();
    EXPECT_EQ(escenaTrasElFrame(), "Scn_MainMenu");
}

// Even rounds let a track run out and odd rounds stop it by hand. Both must lead to a different
// index and a playing source, and several rounds are run because one change could be luck.
TEST_F(LobbyTest, TheMusicFollowsWithADifferentTrackAndAStoppedTrackIsReplacedNextFrame) {
    Scr_LobbyManager& l = content::ConReferencias<Scr_LobbyManager>("Lobby", [](Scr_LobbyManager& m) {
        engine::AudioSource& a = m.gameObject().addComponent<engine::AudioSource>();
        a.playOnAwake = false;
        m.audioSourceMusica = &a;
        for (const char* n : {"pista0", "pista1", "pista2"})
            m.clipsMusica.push_back(engine::AudioClip::create(n, 1));
    });
    stepFrames(1);
    engine::AudioSource& a = *l.audioSourceMusica;
    ASSERT_TRUE(a.isPlaying());
    // A looping source would never end, and the lobby would then have no moment to choose the next
    // track.
    EXPECT_FALSE(a.loop);
    for (int i = 0; i < 6; ++i) {
        const int antes = l.ultimoIndiceMusica;
        if (i % 2) {
            l.DetenerMusica();
            EXPECT_FALSE(a.isPlaying());
            stepFrames(1);
        } else {
            int frames = 0;
            ASSERT_TRUE(stepUntil(
                [&] {
                    // Counts how often the condition is asked while frames are stepped. At 60
                    // frames a second a 1 s track needs about 60, so an early change gives a
                    // smaller count. The limit of 200 ends the wait if no change comes.
                    ++frames;
                    return l.ultimoIndiceMusica != antes;
                },
                200));
            EXPECT_GE(frames, 60) << "not before the 1 s track ended";
        }
        EXPECT_NE(l.ultimoIndiceMusica, antes);
        EXPECT_TRUE(a.isPlaying());
        EXPECT_EQ(a.clip, l.clipsMusica[static_cast<std::size_t>(l.ultimoIndiceMusica)]);
    }
}

// With a single track there is no different one to pick, so the rule against repeats must give
// way, or the music would stop for good.
TEST_F(LobbyTest, WithOneTrackTheSameTrackPlaysAgainAfterItEnds) {
    Scr_LobbyManager& l = content::ConReferencias<Scr_LobbyManager>("Lobby", [](Scr_LobbyManager& m) {
        engine::AudioSource& a = m.gameObject().addComponent<engine::AudioSource>();
        a.playOnAwake = false;
        m.audioSourceMusica = &a;
        m.clipsMusica.push_back(engine::AudioClip::create("unica", 0.5f));
    });
    stepFrames(1);
    engine::AudioSource& a = *l.audioSourceMusica;
    ASSERT_TRUE(a.isPlaying());
    // The 0.5 s track lasts about 30 frames, so the limit of 100 is reached only if it never ends.
    ASSERT_TRUE(stepUntil([&] { return !a.isPlaying(); }, 100));
    stepFrames(1);
    EXPECT_TRUE(a.isPlaying()) << "the same track again, in the frame after it ended";
    EXPECT_EQ(a.clip, l.clipsMusica[0]);
    EXPECT_EQ(l.ultimoIndiceMusica, 0);
}

}  // namespace
