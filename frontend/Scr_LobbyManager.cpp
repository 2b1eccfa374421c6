/*
 * Keeps the lobby's state in a few fields (current tab, difficulty and wave-limit indices, last
 * track) and redraws the dependent widgets after a change. start loads the stored options and
 * opens the Ops tab; StartGameOps stores them again before it loads a map. Coins arrive through an
 * event subscribed between onEnable and onDisable, and are also read directly when the shop opens.
 * update keeps the music going from track to track. Widget references may be empty, and the code
 * then skips that widget.
 */
#include "frontend/Scr_LobbyManager.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/io/preferences.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "frontend/DesactivarTrasAnimacion.h"
#include "frontend/Scr_MapSelectorManager.h"
#include "match/Scr_PlayerCoins.h"

namespace {
// A missing panel counts as hidden, so the tab methods do not take their early return on its
// account.
bool Mostrado(const engine::Ref<engine::GameObject>& panel) {
    const engine::GameObject* p = panel.get();
    return p && p->activeSelf();
}
void Mostrar(const engine::Ref<engine::GameObject>& panel, bool mostrar) {
    if (engine::GameObject* p = panel.get()) p->setActive(mostrar);
}
void Interactuable(const engine::Ref<engine::Button>& boton, bool valor) {
    if (engine::Button* b = boton.get()) b->interactable = valor;
}
}  // namespace

void Scr_LobbyManager::onEnable() {
    // The listener captures this, so onDisable has to remove it before the component can go away.
    subMonedas_ = Scr_PlayerCoins::OnCoinsChanged.add([this](int c) { RefreshShopCoinsUI(c); });
}

void Scr_LobbyManager::onDisable() { Scr_PlayerCoins::OnCoinsChanged.remove(subMonedas_); }

void Scr_LobbyManager::start() {
    // Comes before ShowTabOps because the labels drawn by RefreshOpsUI depend on these indices.
    OpcionesDeOps::CargarIndices(waveLimitOptions, difficultyIndex, waveLimitIndex);
    ShowTabOps();
    RefreshPlayerNamesUI();
    RefreshLastMatchKillsUI();
    // The event reports changes only, so the starting amount is read directly.
    RefreshShopCoinsUI(Scr_PlayerCoins::CoinsActual());
    Mostrar(panelConfirmExit, false);
    if (reproducirAlIniciar) ReproducirMusicaAleatoria();
}

void Scr_LobbyManager::update() {
    // One track after another: a track that ended (or was stopped) is followed by a different one. A
    // source that cannot play is left alone rather than asked again, with a warning, in every frame.
    const engine::AudioSource* a = audioSourceMusica.get();
    // The clip test also leaves a source that has no clip silent until ReproducirMusicaAleatoria
    // gives it one.
    if (a && a->isActiveAndEnabled() && !a->isPlaying() && !a->loop && !clipsMusica.empty() && a->clip)
        ReproducirMusicaAleatoria();
}

void Scr_LobbyManager::ShowTabOps() {
    // The field alone is not enough: currentTab is Ops from the beginning, so a panel still hidden
    // at start has to get past this test.
    if (currentTab == LobbyTab::Ops && Mostrado(panelPlayOps)) return;
    currentTab = LobbyTab::Ops;
    Mostrar(panelPlayOps, true);
    ClosePanelShop();
    RefreshOpsUI();
    RefreshTabVisuals();
}

void Scr_LobbyManager::ShowTabShop() {
    if (currentTab == LobbyTab::Shop && Mostrado(panelShop)) return;
    currentTab = LobbyTab::Shop;
    Mostrar(panelPlayOps, false);
    OpenPanelShop();
    RefreshTabVisuals();
}

void Scr_LobbyManager::OpenPanelShop() {
    engine::GameObject* p = panelShop.get();
    if (!p) return;
    // Cancels a close still in progress; its routine would otherwise switch the panel off after it
    // was reopened.
    stopRoutine(cierreTienda_);
    p->setActive(true);
    RefreshShopCoinsUI(Scr_PlayerCoins::CoinsActual());
}

void Scr_LobbyManager::ClosePanelShop() {
    engine::GameObject* p = panelShop.get();
    if (!p) return;
    engine::Animator* a = panelShopAnimator.get();
    // With no animator there is no closing animation to wait for, so the panel goes off at once.
    if (!a) {
        p->setActive(false);
        return;
    }
    a->setTrigger(ShopCloseTrigger);
    // Stops an earlier close first, so the handle refers to the one routine waiting on the panel
    // and OpenPanelShop can cancel it.
    stopRoutine(cierreTienda_);
    cierreTienda_ = startRoutine(DeactivateAfterAnimation(panelShop, panelShopAnimator));
}

engine::Routine Scr_LobbyManager::DeactivateAfterAnimation(engine::Ref<engine::GameObject> panel,
                                                           engine::Ref<engine::Animator> animator) {
    // Not a coroutine itself: it hands its own copies of the references to the shared routine and
    // returns that.
    return DesactivarTrasAnimacion(std::move(panel), std::move(animator));
}

void Scr_LobbyManager::RefreshTabVisuals() {
    const bool ops = currentTab == LobbyTab::Ops;
    if (engine::Image* i = img_tabOpsBackground.get()) i->color = ops ? colorTabActive : colorTabInactive;
    if (engine::Image* i = img_tabShopBackground.get()) i->color = ops ? colorTabInactive : colorTabActive;
    // The current tab's button is disabled and the other enabled, so a click can only lead to the
    // other tab.
    Interactuable(btn_tabOps, !ops);
    Interactuable(btn_tabShop, ops);
}

void Scr_LobbyManager::RefreshOpsUI() {
    OpcionesDeOps::Mostrar(lbl_difficulty.get(), lbl_waveLimit.get(), difficultyIndex, waveLimitOptions,
                           waveLimitIndex);
}

void Scr_LobbyManager::NextDifficulty() {
    difficultyIndex = OpcionesDeOps::Ciclar(difficultyIndex, 1, OpcionesDeOps::kNiveles);
    RefreshOpsUI();
}

void Scr_LobbyManager::PreviousDifficulty() {
    difficultyIndex = OpcionesDeOps::Ciclar(difficultyIndex, -1, OpcionesDeOps::kNiveles);
    RefreshOpsUI();
}

void Scr_LobbyManager::NextWaveLimit() {
    // The count is taken from the list, so adding or removing a wave limit needs no change here.
    waveLimitIndex = OpcionesDeOps::Ciclar(waveLimitIndex, 1, static_cast<int>(waveLimitOptions.size()));
    RefreshOpsUI();
}

void Scr_LobbyManager::PreviousWaveLimit() {
    waveLimitIndex = OpcionesDeOps::Ciclar(waveLimitIndex, -1, static_cast<int>(waveLimitOptions.size()));
    RefreshOpsUI();
}

void Scr_LobbyManager::StartGameOps() {
    // Stored first because both paths below load a scene, whichever map is used.
    OpcionesDeOps::Guardar(difficultyIndex, waveLimitOptions, waveLimitIndex);
    if (Scr_MapSelectorManager::HayMapaSeleccionado()) {
        engine::SceneManager::loadScene(Scr_MapSelectorManager::MapaSeleccionado());
        return;
    }
    engine::Log::warning(
        std::string("[Scr_LobbyManager] No se encontró un mapa seleccionado "
                    "(Scr_MapSelectorManager.MapaSeleccionado vacío). Se usará el mapa por defecto: '") +
        DefaultMapScene + "'.");
    engine::SceneManager::loadScene(DefaultMapScene);
}

void Scr_LobbyManager::RefreshPlayerNamesUI() {
    const std::string nombre = engine::Preferences::shared().getString(PlayerNameKey, DefaultPlayerName);
    // Both labels show the same stored name.
    for (const engine::Ref<engine::Text>* l : {&lbl_playerName1, &lbl_playerName2})
        if (engine::Text* t = l->get()) t->text = nombre;
}

void Scr_LobbyManager::RefreshLastMatchKillsUI() {
    if (engine::Text* t = lbl_lastMatchKills.get())
        t->text = std::to_string(engine::Preferences::shared().getInt(LastMatchKillsKey, 0));
}

void Scr_LobbyManager::RefreshShopCoinsUI(int coins) {
    if (engine::Text* t = lbl_shopPlayerCoins.get()) t->text = std::to_string(coins);
}

void Scr_LobbyManager::RequestExitToMainMenu() {
    // With no confirmation panel there is nothing to ask with, so the exit happens directly.
    if (!panelConfirmExit) {
        ExitToMainMenu();
        return;
    }
    Mostrar(panelConfirmExit, true);
    // Keeps the tabs and the exit button out of reach until the question is answered;
    // CancelExitToMainMenu brings them back.
    SetInteractableTabs(false);
}

void Scr_LobbyManager::SetInteractableTabs(bool interactable) {
    // The current tab's button stays off even when the rest are enabled, in step with
    // RefreshTabVisuals: on Ops, true enables Shop and exit only.
    Interactuable(btn_tabOps, interactable && currentTab != LobbyTab::Ops);
    Interactuable(btn_tabShop, interactable && currentTab != LobbyTab::Shop);
    Interactuable(btn_exitToMenu, interactable);
}

void Scr_LobbyManager::CancelExitToMainMenu() {
    Mostrar(panelConfirmExit, false);
    SetInteractableTabs(true);
}

void Scr_LobbyManager::ExitToMainMenu() { engine::SceneManager::loadScene(mainMenuSceneName); }

void Scr_LobbyManager::ReproducirMusicaAleatoria() {
    engine::AudioSource* a = audioSourceMusica.get();
    // An empty list has to stop here, because the index function returns 0 for it and clip 0 would
    // not exist.
    if (!a || clipsMusica.empty()) return;
    ultimoIndiceMusica = ObtenerIndiceAleatorioSinRepetir();
    a->clip = clipsMusica[static_cast<std::size_t>(ultimoIndiceMusica)];
    // update moves on only when a track ends and skips looping sources, so looping would hold the
    // lobby on one track.
    a->loop = false;
    a->play();
}

int Scr_LobbyManager::ObtenerIndiceAleatorioSinRepetir() {
    const int n = static_cast<int>(clipsMusica.size());
    // A single clip has to repeat; without this return the loop below would never end. With three
    // clips and index 1 played last, the result is 0 or 2.
    if (n <= 1) return 0;
    int i = engine::Random::range(0, n);
    while (i == ultimoIndiceMusica) i = engine::Random::range(0, n);
    return i;
}

void Scr_LobbyManager::DetenerMusica() {
    if (engine::AudioSource* a = audioSourceMusica.get()) a->stop();
}
