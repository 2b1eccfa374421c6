/*
 * Gathers the scene references of the lobby with the state its methods act on. The tab and option
 * methods change that state and then call the Refresh methods to redraw, so code that writes the
 * fields directly must refresh as well. The two private handles track things that outlast a call:
 * the coin subscription and a shop panel still closing.
 */
#pragma once
// The lobby screen: an Ops tab (difficulty, wave limit, start on the chosen map) and a Shop tab, the
// player's name, last match kills and coins, random lobby music, and the way back to the main menu.
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/math/color.h"
#include "frontend/OpcionesDeOps.h"

namespace engine {
class Animator;
class AudioSource;
class Button;
class Image;
class Text;
}  // namespace engine

class Scr_LobbyManager : public engine::Component {
public:
    HUERTO_COMPONENT(Scr_LobbyManager)

    enum class LobbyTab : int { Ops = 0, Shop = 1 };

    // ClosePanelShop fires this trigger, so the shop's animator needs one with exactly this name.
    static constexpr const char* ShopCloseTrigger = "Close";
    // Names a stored preference: after a change, names saved under the old key are no longer found
    // and DefaultPlayerName is shown.
    static constexpr const char* PlayerNameKey = "NamePlayer";
    static constexpr const char* DefaultPlayerName = "Player";
    // Read as an integer; the label shows 0 when nothing is stored.
    static constexpr const char* LastMatchKillsKey = "LastMatchKills";
    // Loaded by StartGameOps when no map has been selected.
    static constexpr const char* DefaultMapScene = "Scn_OpsMap";

    LobbyTab currentTab = LobbyTab::Ops;
    engine::Ref<engine::GameObject> panelPlayOps;
    engine::Ref<engine::GameObject> panelShop;
    // May be empty: the shop panel then closes at once, without an animation.
    engine::Ref<engine::Animator> panelShopAnimator;
    engine::Ref<engine::Button> btn_tabOps;
    engine::Ref<engine::Button> btn_tabShop;
    engine::Ref<engine::Image> img_tabOpsBackground;
    engine::Ref<engine::Image> img_tabShopBackground;
    engine::Color colorTabActive{1, 1, 1, 1};
    // The same white as the active tab at half the alpha, so only the opacity tells them apart.
    engine::Color colorTabInactive{1, 1, 1, 0.5f};

    engine::Ref<engine::Text> lbl_difficulty;
    engine::Ref<engine::Text> lbl_waveLimit;
    int difficultyIndex = 1;
    // waveLimitIndex is a position in this list, so replacing the list with a shorter one means
    // checking the index too.
    std::vector<LimiteOleadas> waveLimitOptions = OpcionesDeOps::LimitesPorDefecto();
    int waveLimitIndex = 0;

    engine::Ref<engine::Text> lbl_shopPlayerCoins;
    engine::Ref<engine::Text> lbl_playerName1;
    engine::Ref<engine::Text> lbl_playerName2;
    engine::Ref<engine::Text> lbl_lastMatchKills;

    // May be empty: RequestExitToMainMenu then leaves without asking.
    engine::Ref<engine::GameObject> panelConfirmExit;
    engine::Ref<engine::Button> btn_exitToMenu;
    std::string mainMenuSceneName = "Scn_MainMenu";

    engine::Ref<engine::AudioSource> audioSourceMusica;
    std::vector<engine::AudioClipPtr> clipsMusica;
    bool reproducirAlIniciar = true;
    // -1 means nothing has played yet; it equals no index, so the first draw is accepted whatever
    // it is.
    int ultimoIndiceMusica = -1;

    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;

    void ShowTabOps();
    void ShowTabShop();
    void NextDifficulty();
    void PreviousDifficulty();
    void NextWaveLimit();
    void PreviousWaveLimit();
    void StartGameOps();
    void RequestExitToMainMenu();
    void CancelExitToMainMenu();
    void ExitToMainMenu();
    void DetenerMusica();
    void ReproducirMusicaAleatoria();
    void RefreshOpsUI();

    // These two handle the panel alone; currentTab and the tab buttons are updated by ShowTabOps
    // and ShowTabShop.
    void OpenPanelShop();
    void ClosePanelShop();
    void RefreshTabVisuals();
    void SetInteractableTabs(bool interactable);
    void RefreshPlayerNamesUI();
    void RefreshLastMatchKillsUI();
    void RefreshShopCoinsUI(int coins);
    int ObtenerIndiceAleatorioSinRepetir();
    engine::Routine DeactivateAfterAnimation(engine::Ref<engine::GameObject> panel,
                                             engine::Ref<engine::Animator> animator);

private:
    // Kept so that onDisable removes the same listener onEnable added.
    engine::Subscription subMonedas_;
    // The close in progress, kept so that reopening the shop can cancel it.
    engine::RoutineHandle cierreTienda_;
};
