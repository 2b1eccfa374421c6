/*
 * Runs the main menu: start loads the settings, fills the widgets and applies video and volume,
 * and after that the methods show and hide panels, step the Ops options and store the player's
 * name. Several panels open in a fixed order: CloseAllPanels, show the panel, then
 * InteractiveButtons(false) to block the buttons behind it. Whatever closes such a panel has to
 * enable those buttons again. The small helpers skip empty references, so a scene may leave
 * widgets out.
 */
#include "frontend/Scr_MainMenuManagerNew.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/utf8.h"
#include "engine/display/application.h"
#include "engine/io/preferences.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "frontend/DesactivarTrasAnimacion.h"
#include "frontend/OpcionesDeOps.h"
#include "frontend/Scr_MapSelectorManager.h"
#include "match/Scr_PlayerCoins.h"

namespace {

void setShown(const engine::Ref<engine::GameObject>& panel, bool shown) {
    if (engine::GameObject* p = panel.get()) p->setActive(shown);
}

// Flips the panel's own active flag, so the same call opens and closes it.
void toggleShown(const engine::Ref<engine::GameObject>& panel) {
    if (engine::GameObject* p = panel.get()) p->setActive(!p->activeSelf());
}

void setButtonShown(const engine::Ref<engine::Button>& button, bool shown) {
    // Switches off the button's whole object, while setInteractable leaves it visible and only
    // stops it responding.
    if (engine::Button* b = button.get()) b->gameObject().setActive(shown);
}

void setInteractable(const engine::Ref<engine::Button>& button, bool on) {
    if (engine::Button* b = button.get()) b->interactable = on;
}

void setLabel(const engine::Ref<engine::Text>& label, std::string text) {
    if (engine::Text* t = label.get()) t->text = std::move(text);
}

// White space as the name rule trims it: the Unicode White_Space characters.
bool isWhiteSpace(char32_t c) {
    // Reaches beyond the plain space: tabs, line breaks and the no-break space 0xA0 count too, so
    // a name made only of these is treated as empty.
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

}  // namespace

// ---- Lifecycle ------------------------------------------------------------------------------------

void Scr_MainMenuManagerNew::awake() {
    // An image assigned beforehand is kept; only an empty reference is filled from the button's
    // own object.
    if (!btnImageControl)
        if (engine::Button* b = btn_oControls.get()) btnImageControl = b->getComponent<engine::Image>();
    if (!btnImageVideo)
        if (engine::Button* b = btn_oVideo.get()) btnImageVideo = b->getComponent<engine::Image>();
    if (!btnImageAudio)
        if (engine::Button* b = btn_oAudio.get()) btnImageAudio = b->getComponent<engine::Image>();
}

void Scr_MainMenuManagerNew::onEnable() {
    // The listener captures this, so it must be removed in onDisable. Changes made while the menu
    // is disabled are missed, and ShowShopPanel reads the amount afresh.
    coinsSub_ = Scr_PlayerCoins::OnCoinsChanged.add([this](int coins) { RefreshShopCoinsUI(coins); });
}

void Scr_MainMenuManagerNew::onDisable() { Scr_PlayerCoins::OnCoinsChanged.remove(coinsSub_); }

void Scr_MainMenuManagerNew::start() {
    // Has to come first: InitializeUI and both Apply calls work from current, which would
    // otherwise still hold its initial values.
    LoadSettingsFromDisk();
    InitializeUI();
    ApplyVideoSettings(current);
    ApplyMixerVolumes(current);
    // Nothing is redrawn here; ShowMenuPlayOps refreshes the Ops labels when it opens their panel.
    OpcionesDeOps::CargarIndices(waveLimitOptions, difficultyIndex, waveLimitIndex);
    RefreshShopCoinsUI(Scr_PlayerCoins::CoinsActual());
}

void Scr_MainMenuManagerNew::InitializeUI() {
    const std::string name = engine::Preferences::shared().getString(PlayerNameKey, DefaultPlayerName);
    // The label and the input field start from the same stored name, so closing the name panel
    // without typing keeps it.
    setLabel(labelPlayerName, name);
    if (engine::InputField* f = inputNameChange.get()) f->setText(name);
    ApplySettingsToUI(current);
    ToggleMoreButtons(false);
    setShown(panelConfirmExit, false);
    setShown(panelNameChange, false);
    setShown(panelOptions, false);
}

// ---- Panels ---------------------------------------------------------------------------------------

void Scr_MainMenuManagerNew::CloseAllPanels() {
    for (const auto* panel : {&panelCreateOrJoin, &panelCreate, &panelJoin, &panelLobby, &panelOptions,
                              &panelNameChange, &panelConfirmExit, &panelPlayOps, &panelPlay, &panelShop})
        setShown(*panel, false);
    // Enables the main buttons as a side effect, so a caller that wants them blocked has to do
    // that after this call.
    InteractiveButtons(true);
}

void Scr_MainMenuManagerNew::InteractiveButtons(bool s) {
    for (const auto* b : {&btn_campain, &btn_multiplayer, &btn_namechange, &btn_options})
        setInteractable(*b, s);
}

void Scr_MainMenuManagerNew::ToggleMainButtons(bool s) {
    for (const auto* b :
         {&btn_campain, &btn_multiplayer, &btn_characters, &btn_stickerShop, &btn_albums, &btn_more})
        setButtonShown(*b, s);
}

void Scr_MainMenuManagerNew::ToggleMoreButtons(bool s) {
    for (const auto* b : {&btn_more1, &btn_more2, &btn_more3, &btn_back}) setButtonShown(*b, s);
}

void Scr_MainMenuManagerNew::ShowMenuPlay() {
    CloseAllPanels();
    // CloseAllPanels has just hidden this panel, so the toggle shows it here; calling the method
    // again does not close it.
    toggleShown(panelPlay);
    // ShowMenuPlayOps hides these two buttons, so they are brought back each time the play menu
    // opens.
    setButtonShown(btn_playCampain, true);
    setButtonShown(btn_playOps, true);
}

void Scr_MainMenuManagerNew::ShowMenuPlayOps() {
    setButtonShown(btn_playCampain, false);
    setButtonShown(btn_playOps, false);
    setShown(panelPlayOps, true);
    // The indices may have been loaded or changed while the panel was hidden, so the labels are
    // redrawn on opening.
    RefreshOpsUI();
}

void Scr_MainMenuManagerNew::ShowMenuCreateOrJoin() {
    // A second call closes the panel again. Hiding the other two, as ShowMenuCreate and
    // ShowMenuJoin also do, leaves at most one of the three open.
    toggleShown(panelCreateOrJoin);
    setShown(panelCreate, false);
    setShown(panelJoin, false);
}

void Scr_MainMenuManagerNew::ShowMenuCreate() {
    setShown(panelCreateOrJoin, false);
    toggleShown(panelCreate);
    setShown(panelJoin, false);
}

void Scr_MainMenuManagerNew::ShowMenuJoin() {
    setShown(panelCreateOrJoin, false);
    setShown(panelCreate, false);
    toggleShown(panelJoin);
}

void Scr_MainMenuManagerNew::ShowLobbyPanel() {
    CloseAllPanels();
    setShown(panelLobby, true);
    // Must follow CloseAllPanels, which enables these buttons.
    InteractiveButtons(false);
}

void Scr_MainMenuManagerNew::ShowNotAvailable() {
    // Without a popup there is nothing to hide later, so no delayed call is scheduled.
    if (!notAvailablePopup) return;
    setShown(notAvailablePopup, true);
    invoke("HideNotAvailable", 5, [this] { HideNotAvailable(); });
}

void Scr_MainMenuManagerNew::HideNotAvailable() { setShown(notAvailablePopup, false); }

void Scr_MainMenuManagerNew::ShowShopPanel() {
    // A close still animating must not hide the panel just shown again.
    stopRoutine(shopClosing_);
    CloseAllPanels();
    setShown(panelShop, true);
    InteractiveButtons(false);
    // Read directly, because the event brings only changes and the label could be out of date.
    RefreshShopCoinsUI(Scr_PlayerCoins::CoinsActual());
}

void Scr_MainMenuManagerNew::CloseShopPanel() {
    if (!panelShop) return;
    if (engine::Animator* a = panelShopAnimator.get()) {
        // The panel stays active while it animates, and the routine below switches it off
        // afterwards. With no animator the else branch hides it at once.
        a->setTrigger(ShopCloseTrigger);
        // Leaves a single closing routine, the one shopClosing_ refers to, so ShowShopPanel can
        // cancel it.
        stopRoutine(shopClosing_);
        shopClosing_ = startRoutine(DeactivateAfterAnimation(panelShop, panelShopAnimator));
    } else {
        setShown(panelShop, false);
    }
    // The buttons return without waiting for the animation, so the shop can be asked for again
    // while it is still closing.
    InteractiveButtons(true);
}

engine::Routine Scr_MainMenuManagerNew::DeactivateAfterAnimation(engine::Ref<engine::GameObject> panel,
                                                                 engine::Ref<engine::Animator> animator) {
    return DesactivarTrasAnimacion(std::move(panel), std::move(animator));
}

void Scr_MainMenuManagerNew::ShowNameChangePanel() {
    CloseAllPanels();
    setShown(panelNameChange, true);
    InteractiveButtons(false);
}

void Scr_MainMenuManagerNew::ExitGame() {
    // Only asks: ConfirmExit does the quitting and CancelExit returns to the menu.
    CloseAllPanels();
    setShown(panelConfirmExit, true);
    InteractiveButtons(false);
}

void Scr_MainMenuManagerNew::ConfirmExit() { engine::Application::quit(); }

void Scr_MainMenuManagerNew::CancelExit() {
    setShown(panelConfirmExit, false);
    InteractiveButtons(true);
}

void Scr_MainMenuManagerNew::ShowMoreButtons() {
    // The two button sets take turns in the same menu; HideMoreButtons makes the opposite swap.
    ToggleMainButtons(false);
    ToggleMoreButtons(true);
}

void Scr_MainMenuManagerNew::HideMoreButtons() {
    ToggleMainButtons(true);
    ToggleMoreButtons(false);
}

void Scr_MainMenuManagerNew::RefreshShopCoinsUI(int coins) {
    setLabel(lbl_shopPlayerCoins, std::to_string(coins));
}

// ---- Ops ------------------------------------------------------------------------------------------

void Scr_MainMenuManagerNew::RefreshOpsUI() {
    OpcionesDeOps::Mostrar(lbl_difficulty.get(), lbl_waveLimit.get(), difficultyIndex, waveLimitOptions,
                           waveLimitIndex);
}

void Scr_MainMenuManagerNew::NextDifficulty() {
    difficultyIndex = OpcionesDeOps::Ciclar(difficultyIndex, 1, OpcionesDeOps::kNiveles);
    RefreshOpsUI();
}

void Scr_MainMenuManagerNew::PreviousDifficulty() {
    difficultyIndex = OpcionesDeOps::Ciclar(difficultyIndex, -1, OpcionesDeOps::kNiveles);
    RefreshOpsUI();
}

void Scr_MainMenuManagerNew::NextWaveLimit() {
    // The count follows the list, so a different set of wave limits needs no change here.
    waveLimitIndex = OpcionesDeOps::Ciclar(waveLimitIndex, 1, static_cast<int>(waveLimitOptions.size()));
    RefreshOpsUI();
}

void Scr_MainMenuManagerNew::PreviousWaveLimit() {
    waveLimitIndex = OpcionesDeOps::Ciclar(waveLimitIndex, -1, static_cast<int>(waveLimitOptions.size()));
    RefreshOpsUI();
}

void Scr_MainMenuManagerNew::StartGameOps() {
    // Stored before the scene change, because the chosen indices live in this component.
    OpcionesDeOps::Guardar(difficultyIndex, waveLimitOptions, waveLimitIndex);
    // A missing map only produces a warning; the characters scene is loaded either way.
    if (!Scr_MapSelectorManager::HayMapaSeleccionado())
        engine::Log::warning(
            "[Scr_MainMenuManagerNew] No hay un mapa seleccionado (Scr_MapSelectorManager.MapaSeleccionado "
            "está vacío). Revisa que Scr_MapSelectorManager esté presente y activo en el panel Ops.");
    engine::SceneManager::loadScene(CharactersScene);
}

// ---- Player name ----------------------------------------------------------------------------------

std::string Scr_MainMenuManagerNew::NormalizePlayerName(std::string_view typed) {
    // Decoded once; bytes that are not UTF-8 are dropped rather than cut into.
    std::u32string chars;
    // A successful decode moves pos past the character it read. On failure pos advances by one
    // byte, so the loop always ends and a valid character after a bad byte is still found.
    for (std::size_t pos = 0; pos < typed.size();) {
        if (const auto c = engine::utf8::decode(typed, pos))
            chars += *c;
        else
            ++pos;
    }
    // Trimming moves two indices inward instead of erasing: for two spaces, "Ana" and one space,
    // first ends at 2 and last at 5. Both loops check first against last, so a name of nothing but
    // spaces stops with the two equal.
    std::size_t first = 0, last = chars.size();
    while (first < last && isWhiteSpace(chars[first])) ++first;
    while (last > first && isWhiteSpace(chars[last - 1])) --last;
    // Nothing is left after trimming, so the default stands in and the result is not empty.
    if (first == last) return DefaultPlayerName;
    std::string name;
    int units = 0;
    for (std::size_t i = first; i < last; ++i) {
        // Length is counted in UTF-16 units, where characters above 0xFFFF take two. With one unit
        // left, such a character exceeds the limit and is not appended, so the result may end one
        // unit short.
        units += engine::utf8::utf16Units(chars[i]);
        if (units > MaxPlayerNameLength) break;  // a pair that would straddle the limit goes whole
        engine::utf8::append(name, chars[i]);
    }
    return name;
}

void Scr_MainMenuManagerNew::CloseNameChangePanel() {
    setShown(panelNameChange, false);
    InteractiveButtons(true);
    const engine::InputField* field = inputNameChange.get();
    // A missing input field yields the default name. The normalized text goes to both the
    // preferences and the label, so the two agree.
    const std::string name = NormalizePlayerName(field ? std::string_view(field->text()) : DefaultPlayerName);
    engine::Preferences& prefs = engine::Preferences::shared();
    prefs.setString(PlayerNameKey, name);
    prefs.save();
    setLabel(labelPlayerName, name);
}
