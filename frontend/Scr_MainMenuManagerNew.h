/*
 * Keeps one settings record, current, between three parties: the JSON file, the controls of the
 * options panel, and the engine calls for display, quality and sound. Loading fills the record,
 * the arrow buttons and sliders edit it, and the Apply methods clamp it and pass it on. Volume
 * edits are heard at once, while a display, quality or frame rate choice made with the arrows
 * waits in the record until it is applied. A second copy, snapshotBeforeOpen, is what a cancel
 * returns to, so it has to be renewed whenever the record is loaded or saved.
 */
#pragma once
// The main menu of the main-menu scene: the player's settings (kept in "settings_mainmenu.json") with the
// options panel that edits and applies them, the menu's panels, the Ops pickers and start, and the
// player name.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/SettingsData.h"
#include "data/WaveTypes.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/io/profile_file.h"
#include "frontend/OpcionesDeOps.h"

namespace engine {
class Animator;
class AudioMixer;
class AudioSource;
class Button;
class Image;
class InputField;
class Light;
class ParticleSystem;
class PostProcessVolume;
class Slider;
class Terrain;
class Text;
}  // namespace engine

class Scr_MainMenuManagerNew : public engine::Component {
public:
    HUERTO_COMPONENT(Scr_MainMenuManagerNew)

    using SettingsData = ::SettingsData;
    // The tab on view also decides which group of settings RestoreDefaults resets.
    enum class OptionsTab { Controls = 0, Video = 1, Audio = 2 };

    static constexpr const char* SettingsFileName = SettingsFile::SettingsFileName;
    static constexpr const char* PlayerNameKey = "NamePlayer";
    static constexpr const char* DefaultPlayerName = "Player";
    // In UTF-16 code units, as the name is counted wherever it is shown.
    static constexpr int MaxPlayerNameLength = 20;
    static constexpr const char* ShopCloseTrigger = "Close";
    static constexpr const char* CharactersScene = "Scn_Characters";

    // ---- Settings ----
    SettingsData current;
    // BackToMainMenu copies this over current. It is renewed on load, when the panel opens, and
    // after ApplyOptions or SaveOptions.
    SettingsData snapshotBeforeOpen;
    // True while ApplySettingsToUI moves the sliders. The slider handlers return at once during
    // that time, so filling the panel does not write back into current or touch the sound.
    bool isInitializing = false;
    // Set by showTab and read by RestoreDefaults.
    OptionsTab currentOptionsTab = OptionsTab::Controls;

    // Option tables; an index is valid from 0 to the table's length - 1.
    std::vector<std::string> displayTxt{"Pantalla Completa", "Modo Ventana", "Ventana sin bordes"};
    // Fractions of the native screen size, not pixels. On a 1920 x 1080 screen the first entry
    // gives 768 x 432 and the last the full size. Keep the full size last: RestoreDefaults relies
    // on being clamped to the final entry.
    std::vector<float> resolutionScaleMobile{0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f};
    // The index is passed on as the quality level, and ApplyGraphicsQualityLevel tests for 1 and
    // 2, so the order of the entries carries meaning.
    std::vector<std::string> qualityTxt{"Baja", "Media", "Alta"};
    // The chosen limit takes effect only with vsyncIndex at 0; with VSync on the target is set to
    // -1 instead.
    std::vector<int> fpsOptions{30, 60, 120, 240, -1};  // -1: no limit
    // The index itself is passed as the VSync count, so entry n has to stand for a count of n.
    std::vector<std::string> vsyncTxt{"Apagado", "1x", "2x"};
    std::vector<int> resolutionX{640, 854, 960, 1024, 1136, 1280, 1366, 1600, 1920, 2560};  // unread
    std::vector<int> resolutionY{360, 480, 540, 576, 640, 720, 768, 900, 1080, 1440};       // unread

    // When set, volumes go to its parameters as decibels, and the listener and source volumes are
    // not written.
    std::shared_ptr<engine::AudioMixer> audioMixer;  // without one, the listener and the lists below
    std::string masterVolumeParam = "MasterVolume";
    std::string musicVolumeParam = "MusicVolume";
    std::string sfxVolumeParam = "SfxVolume";
    // Floor for the decibel values sent to the mixer, and the value used for a volume of 0.
    float mixerMinDb = -80;
    std::vector<engine::Ref<engine::AudioSource>> fuentesMusica;
    std::vector<engine::Ref<engine::AudioSource>> fuentesSonido;

    // Objects of the menu scene that the quality switches.
    engine::Ref<engine::PostProcessVolume> postProcessVolume;
    std::vector<engine::Ref<engine::Terrain>> terrains;
    // Detail distance the terrains get at quality index 2; at other levels they get 0.
    float grassDetailDistanceHigh = 150;
    std::vector<engine::Ref<engine::Light>> dynamicLights;
    std::vector<engine::Ref<engine::ParticleSystem>> particleSystemsToToggle;
    // Replaced by the engine's own distance the first time ApplyGraphicsQualityLevel runs.
    float shadowDistanceOriginal = 50;
    // Makes that reading happen once. A later reading could return the 0 that the low level had
    // set.
    bool shadowDistanceCacheada = false;

    // Native screen size, read on the first call of GetResolutionForIndex; -1 means not read yet.
    // Every scale is then taken from the same base, whatever window size has been set since.
    int cachedNativeW = -1;
    int cachedNativeH = -1;

    // A scene may leave these references empty: the options code tests each one before use and
    // skips what is absent.
    engine::Ref<engine::GameObject> panelOptions, panelOptionsBackGround, panelOptionsFrontGround,
        panelOptionsControls, panelOptionsVideo, panelOptionsAudio;
    engine::Ref<engine::Button> btn_oControls, btn_oVideo, btn_oAudio;
    engine::Ref<engine::Image> btnImageControl, btnImageVideo, btnImageAudio;
    engine::Ref<engine::Slider> sld_OptionsSensi, sld_OptionsBrightness, sld_OptionsVolume, sld_OptionsMusic,
        sld_OptionsSound;
    engine::Ref<engine::Text> lbl_OptionsSensi, lbl_display, lbl_resolution, lbl_quality, lbl_fps, lbl_vsync,
        lbl_OptionsBrightness, lbl_OptionsVolume, lbl_OptionsMusic, lbl_OptionsSound;

    // ---- Panels, Ops and name ----
    int difficultyIndex = 1;
    std::vector<LimiteOleadas> waveLimitOptions = OpcionesDeOps::LimitesPorDefecto();
    int waveLimitIndex = 0;

    engine::Ref<engine::GameObject> panelPlay, panelCreateOrJoin, panelCreate, panelJoin, panelLobby,
        panelNameChange, panelShop, panelPlayOps, panelConfirmExit, notAvailablePopup;
    engine::Ref<engine::Animator> panelShopAnimator;
    engine::Ref<engine::Button> btn_campain, btn_multiplayer, btn_characters, btn_stickerShop, btn_albums,
        btn_more, btn_more1, btn_more2, btn_more3, btn_back, btn_options, btn_namechange, btn_playCampain,
        btn_playOps;
    engine::Ref<engine::InputField> inputNameChange;
    engine::Ref<engine::Text> labelPlayerName, lbl_difficulty, lbl_waveLimit, lbl_shopPlayerCoins;

    void awake() override;
    void onEnable() override;
    void start() override;
    void onDisable() override;

    // ---- Settings file and options ----
    void LoadSettingsFromDisk();
    void SaveSettingsToDisk();
    // Takes a non-const record because it also brings the indices and the 0 to 1 values into
    // range.
    void ApplySettingsToUI(SettingsData& data);
    void ApplyVideoSettings(SettingsData& data);
    void ApplyGraphicsQualityLevel(int q);
    void ApplyMixerVolumes(SettingsData& data);
    void SetMixerVolume01(std::string_view name, float v);
    // Width and height in pixels for an entry of resolutionScaleMobile; an index outside the table
    // gives the full native size.
    std::pair<int, int> GetResolutionForIndex(int i);
    int ResolutionCount() const { return static_cast<int>(resolutionScaleMobile.size()); }
    static SettingsData Clone(const SettingsData& data) { return data; }
    void ApplyCurrentSettings();

    void ShowOptionsPanel();
    void ShowOptionsPanelControls();
    void ShowOptionsPanelVideo();
    void ShowOptionsPanelAudio();
    void NextChangeDisplayOptions();
    void PreChangeDisplayOptions();
    void NextChangeScreenOptions();
    void PrevChangeScreenOptions();
    void NextChangeQuality();
    void PrevChangeQuality();
    void NextChangeFPS();
    void PrevChangeFPS();
    void NextChangeVSync();
    void PrevChangeVSync();
    void ChangeSensiOptionPanel();
    void ChangeBrightness();
    void ChangeVolumenOptionPanel();
    void OnMasterVolumeSliderChanged(float v);
    void OnMusicVolumeSliderChanged(float v);
    void OnSFXVolumeSliderChanged(float v);
    void RestoreDefaults();
    void ApplyOptions();
    void AcceptAndCloseOptions();
    void SaveOptions();
    void LoadOptions();
    void BackToMainMenu();

    // ---- Panels ----
    void ShowMenuPlay();
    void ShowMenuPlayOps();
    void NextDifficulty();
    void PreviousDifficulty();
    void NextWaveLimit();
    void PreviousWaveLimit();
    void StartGameOps();
    void ShowMenuCreateOrJoin();
    void ShowMenuCreate();
    void ShowMenuJoin();
    void ShowLobbyPanel();
    void ShowNotAvailable();
    void HideNotAvailable();
    void ShowShopPanel();
    void CloseShopPanel();
    void ShowNameChangePanel();
    void CloseNameChangePanel();
    void ExitGame();
    void ConfirmExit();
    void CancelExit();
    void ShowMoreButtons();
    void HideMoreButtons();
    void CloseAllPanels();
    void RefreshOpsUI();
    void InteractiveButtons(bool s);
    void RefreshShopCoinsUI(int coins);
    void ToggleMainButtons(bool s);
    void ToggleMoreButtons(bool s);
    void InitializeUI();
    engine::Routine DeactivateAfterAnimation(engine::Ref<engine::GameObject> panel,
                                             engine::Ref<engine::Animator> animator);

    // The name rule: white space trimmed from both ends, "Player" when nothing is left, then at most
    // MaxPlayerNameLength UTF-16 code units, never cutting a character in two.
    static std::string NormalizePlayerName(std::string_view typed);

private:
    void refreshLabels(const SettingsData& d);
    void refreshVideoLabels(const SettingsData& d);
    void refreshAudioLabels(const SettingsData& d);
    void showTab(OptionsTab tab);
    // The index must be a field of current, since the labels are redrawn from that record.
    void cycle(int& index, std::size_t count, int step);
    // The pointer to member picks which volume of current to change, so the three volume handlers
    // share one body.
    void setVolume(float SettingsData::*field, const engine::Ref<engine::Text>& label, float v);

    // Empty until the first load or save creates it; a load replaces it with a new one.
    std::optional<engine::ProfileFile> archivo_;
    // Filled by SettingsFile::Leer and handed to Escribir on save. It is cleared before each load,
    // so nothing from an earlier reading reaches the next save.
    engine::OrderedKeptMembers kept_;
    engine::Subscription coinsSub_;
    engine::RoutineHandle shopClosing_;
};
