// The settings half of the main menu: the record's file, the options panel and applying the record.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "data/Scr_GraphicsQuality.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/display/application.h"
#include "engine/display/display.h"
#include "engine/display/quality_settings.h"
#include "engine/fx/light.h"
#include "engine/fx/particle_system.h"
#include "engine/fx/post_process_volume.h"
#include "engine/fx/terrain.h"
#include "engine/io/data_folder.h"
#include "engine/math/color.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "frontend/Scr_MainMenuManagerNew.h"

namespace {

// An index kept inside a table of n entries; an empty table leaves it alone (nothing to show or apply).
void clampIndex(int& i, std::size_t n) {
    // Without the test an empty table would call std::clamp with an upper bound of -1 below the
    // lower bound of 0, which is undefined.
    if (n > 0) i = std::clamp(i, 0, static_cast<int>(n) - 1);
}

void clamp01(float& v) { v = std::clamp(v, 0.0f, 1.0f); }

// Lookup that answers an index outside the table with null, so callers can leave a label or
// setting alone. The pointer goes into the table itself and is valid only while the table is not
// resized.
template <class T>
const T* entry(const std::vector<T>& table, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < table.size() ? &table[static_cast<std::size_t>(i)]
                                                                : nullptr;
}

// Whole number without a percent sign. Rounding is to nearest, with halves going to the even
// number in the default rounding mode: 0.5 gives "50", and 0.125 gives 12.5 and so "12".
std::string percent(float v01) { return std::to_string(static_cast<int>(std::nearbyint(v01 * 100.0f))); }

void setLabel(const engine::Ref<engine::Text>& label, std::string text) {
    if (engine::Text* t = label.get()) t->text = std::move(text);
}

void setSlider(const engine::Ref<engine::Slider>& slider, float v) {
    if (engine::Slider* s = slider.get()) s->setValue(v);
}

// A slider's value in [0, 1], or nullopt when it is absent.
std::optional<float> slider01(const engine::Ref<engine::Slider>& slider) {
    // The clamp holds the result to 0 to 1 even if the slider in the scene was set up with a wider
    // range.
    if (const engine::Slider* s = slider.get()) return std::clamp(s->value(), 0.0f, 1.0f);
    return std::nullopt;
}

// The cases follow the order of displayTxt. Index 0 and any unexpected value share the default,
// exclusive full screen.
engine::FullScreenMode windowMode(int displayModeIndex) {
    switch (displayModeIndex) {
        case 1:
            return engine::FullScreenMode::Windowed;
        case 2:
            return engine::FullScreenMode::FullScreenWindow;
        default:
            return engine::FullScreenMode::ExclusiveFullScreen;
    }
}

// True for an empty string too, because all_of holds on an empty range. The cast is needed since
// isspace is undefined for a negative char.
bool blank(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

}  // namespace

// ---- File ----------------------------------------------------------------------------------------

void Scr_MainMenuManagerNew::LoadSettingsFromDisk() {
    // The record is reset to defaults before the file is read, so a missing, unreadable or damaged
    // file leaves a complete default record. Only a successful parse replaces it.
    const auto path = SettingsFile::Ruta();
    engine::Log::info("[Settings] Intentando cargar configuración desde la ruta: " + path.string());
    archivo_.emplace(path, "[Settings]");
    kept_.clear();
    current = SettingsData{};
    const std::optional<std::string> texto = archivo_->read();
    if (!texto) {
        // No text has two causes: an empty lastError means there was no file yet, which is normal
        // on a first run, and anything else is a reading failure worth a warning.
        if (archivo_->lastError().empty())
            engine::Log::info(
                "[Settings] No se encontró un archivo JSON previo. Creando valores iniciales por defecto.");
        else
            engine::Log::warning("[Settings] Error al cargar configuración: " + archivo_->lastError() +
                                 ". Cargando valores por defecto.");
    } else if (const auto lectura = SettingsFile::Leer(*texto, &kept_)) {
        current = lectura->corregido();
        // A bad field does not discard the rest of the record. The rejected fields are named in
        // the log, and a copy of the file is requested because the next save would overwrite the
        // original values.
        if (const std::string malos = lectura->rechazados(); !malos.empty()) {
            engine::Log::warning("[Settings] Valores no válidos, se usan los de por defecto: " + malos);
            archivo_->keepCopyBeforeSave("has fields that are not valid settings");
        }
        engine::Log::info("[Settings] ¡Configuración cargada con ÉXITO desde el archivo JSON!");
    } else {
        // The damaged file stays where it is until a save replaces it; a copy is kept aside then.
        engine::Log::warning(
            "[Settings] Error al cargar configuración: el archivo no es un objeto JSON válido. Cargando "
            "valores por defecto.");
        archivo_->keepCopyBeforeSave("is not a settings object");
    }
    // A cancel before the panel was ever opened goes back to what was loaded, not to the defaults.
    snapshotBeforeOpen = Clone(current);
}

// Writes current as it stands, without clamping it. A failure is only logged and the method
// returns nothing, so callers carry on in the same way.
void Scr_MainMenuManagerNew::SaveSettingsToDisk() {
    // Covers a save that comes before any load; the path is the same one a load would use.
    if (!archivo_) archivo_.emplace(SettingsFile::Ruta(), "[Settings]");
    if (!archivo_->save(SettingsFile::Escribir(current, &kept_))) {
        engine::Log::error("[Settings] Error al guardar configuración en disco: " + archivo_->lastError());
        return;
    }
    engine::Log::info(
        "<color=green><b>[Settings] ¡Archivo JSON GUARDADO con éxito!</b></color>\nRuta exacta del "
        "archivo: " +
        archivo_->path().string());
}

// ---- Applying a record ---------------------------------------------------------------------------

std::pair<int, int> Scr_MainMenuManagerNew::GetResolutionForIndex(int i) {
    // The size is read again on later calls for as long as either side is not positive.
    if (cachedNativeW <= 0 || cachedNativeH <= 0) {
        const engine::Resolution native = engine::Display::nativeResolution();
        cachedNativeW = native.width;
        cachedNativeH = native.height;
    }
    const float* scale = entry(resolutionScaleMobile, i);
    // An index outside the table counts as full scale, so an empty table still yields a usable
    // size.
    const float s = scale ? *scale : 1.0f;
    // Each side is rounded on its own and kept at 1 pixel or more. A 1366 x 768 screen at 0.7
    // gives 956.2 and 537.6, and so 956 x 538.
    const auto side = [s](int native) {
        return std::max(1, static_cast<int>(std::nearbyint(s * static_cast<float>(native))));
    };
    return {side(cachedNativeW), side(cachedNativeH)};
}

// Brings the caller's record into range first, then shows it. Sliders and labels are therefore
// filled from the same corrected values that remain in the record afterwards.
void Scr_MainMenuManagerNew::ApplySettingsToUI(SettingsData& data) {
    // Must be raised before the first slider is set and lowered after the last. Otherwise a change
    // event from one slider could make ChangeVolumenOptionPanel read the others before they had
    // been set.
    isInitializing = true;
    clampIndex(data.displayModeIndex, displayTxt.size());
    clampIndex(data.resolutionIndex, resolutionScaleMobile.size());
    clampIndex(data.qualityIndex, qualityTxt.size());
    clampIndex(data.fpsIndex, fpsOptions.size());
    clampIndex(data.vsyncIndex, vsyncTxt.size());
    for (float* v : {&data.sensitivity01, &data.brightness01, &data.masterVolume01, &data.musicVolume01,
                     &data.sfxVolume01})
        clamp01(*v);
    setSlider(sld_OptionsSensi, data.sensitivity01);
    setSlider(sld_OptionsBrightness, data.brightness01);
    setSlider(sld_OptionsVolume, data.masterVolume01);
    setSlider(sld_OptionsMusic, data.musicVolume01);
    setSlider(sld_OptionsSound, data.sfxVolume01);
    // The labels are written from the record here because the slider handlers, which normally do
    // it, are switched off by the flag.
    refreshLabels(data);
    isInitializing = false;
}

void Scr_MainMenuManagerNew::refreshLabels(const SettingsData& d) {
    setLabel(lbl_OptionsSensi, percent(d.sensitivity01));
    setLabel(lbl_OptionsBrightness, percent(d.brightness01));
    refreshVideoLabels(d);
    refreshAudioLabels(d);
}

// An index outside its table leaves that label with its old text. This matters when called from
// cycle, which corrects only the index it was given.
void Scr_MainMenuManagerNew::refreshVideoLabels(const SettingsData& d) {
    if (const std::string* t = entry(displayTxt, d.displayModeIndex)) setLabel(lbl_display, *t);
    // Tested here because GetResolutionForIndex would answer a bad index with the full native
    // size, and the label would show a choice the record does not hold.
    if (entry(resolutionScaleMobile, d.resolutionIndex)) {
        const auto [w, h] = GetResolutionForIndex(d.resolutionIndex);
        setLabel(lbl_resolution, std::to_string(w) + " x " + std::to_string(h));
    }
    if (const std::string* t = entry(qualityTxt, d.qualityIndex)) setLabel(lbl_quality, *t);
    // The -1 entry is shown as "ilim"; other entries show their number.
    if (const int* fps = entry(fpsOptions, d.fpsIndex))
        setLabel(lbl_fps, *fps == -1 ? std::string("ilim") : std::to_string(*fps));
    if (const std::string* t = entry(vsyncTxt, d.vsyncIndex)) setLabel(lbl_vsync, *t);
}

void Scr_MainMenuManagerNew::refreshAudioLabels(const SettingsData& d) {
    setLabel(lbl_OptionsVolume, percent(d.masterVolume01));
    setLabel(lbl_OptionsMusic, percent(d.musicVolume01));
    setLabel(lbl_OptionsSound, percent(d.sfxVolume01));
}

// Clamps the indices itself, since ApplyOptions and ApplyCurrentSettings call it without going
// through ApplySettingsToUI first. The corrected indices stay in the caller's record.
void Scr_MainMenuManagerNew::ApplyVideoSettings(SettingsData& data) {
    clampIndex(data.displayModeIndex, displayTxt.size());
    clampIndex(data.resolutionIndex, resolutionScaleMobile.size());
    clampIndex(data.qualityIndex, qualityTxt.size());
    clampIndex(data.fpsIndex, fpsOptions.size());
    clampIndex(data.vsyncIndex, vsyncTxt.size());
    const auto [w, h] = GetResolutionForIndex(data.resolutionIndex);
    engine::Display::setResolution(w, h, windowMode(data.displayModeIndex));
    // The general quality level is set before the separate shadow and VSync calls, so the values
    // chosen here are the ones written last.
    engine::QualitySettings::setQualityLevel(data.qualityIndex, true);
    ApplyGraphicsQualityLevel(data.qualityIndex);
    engine::QualitySettings::setVSyncCount(data.vsyncIndex);
    // VSync sets the pace when it is on, so the frame limit is lifted. The fpsIndex stays in the
    // record and its label, and counts again once vsyncIndex returns to 0. For example, fpsIndex 1
    // gives 60 only with VSync off.
    if (data.vsyncIndex != 0)
        engine::Application::setTargetFrameRate(-1);
    else if (const int* fps = entry(fpsOptions, data.fpsIndex))
        engine::Application::setTargetFrameRate(*fps);
}

// Level 2 turns on everything. Level 1 keeps particles, lights and shadows but drops grass and
// post-processing. Level 0, or any other number, turns all of them off.
void Scr_MainMenuManagerNew::ApplyGraphicsQualityLevel(int q) {
    Scr_GraphicsQuality::SetLevel(q);
    const bool grass = q == 2;
    const bool post = q == 2;
    const bool rest = q == 1 || q == 2;
    for (const auto& t : terrains)
        if (engine::Terrain* terrain = t.get())
            terrain->detailObjectDistance = grass ? grassDetailDistanceHigh : 0;
    if (engine::PostProcessVolume* v = postProcessVolume.get()) v->setEnabled(post);
    // Switches the whole object that carries the particle system, so anything else on that object
    // goes on and off with it.
    for (const auto& p : particleSystemsToToggle)
        if (engine::ParticleSystem* ps = p.get()) ps->gameObject().setActive(rest);
    for (const auto& l : dynamicLights)
        if (engine::Light* light = l.get()) light->setEnabled(rest);
    // The engine always has a shadow distance: its first value is what "on" gives back.
    if (!shadowDistanceCacheada) {
        // Read before the call below can write 0. If the engine starts at 50 and level 0 is
        // applied first, 50 is kept here, and a later change to level 1 or 2 restores it.
        shadowDistanceOriginal = engine::QualitySettings::shadowDistance();
        shadowDistanceCacheada = true;
    }
    engine::QualitySettings::setShadowDistance(rest ? shadowDistanceOriginal : 0);
    engine::QualitySettings::setShadows(rest ? engine::ShadowQuality::All : engine::ShadowQuality::Disable);
    for (const auto& l : dynamicLights)
        if (engine::Light* light = l.get())
            light->shadows = rest ? engine::LightShadows::Soft : engine::LightShadows::None;
}

// Clamps the volumes in the caller's record, then uses one of two routes: the mixer when there is
// one, otherwise the listener for the master volume and the source lists for music and effects.
void Scr_MainMenuManagerNew::ApplyMixerVolumes(SettingsData& data) {
    clamp01(data.masterVolume01);
    clamp01(data.musicVolume01);
    clamp01(data.sfxVolume01);
    if (audioMixer) {
        SetMixerVolume01(masterVolumeParam, data.masterVolume01);
        SetMixerVolume01(musicVolumeParam, data.musicVolume01);
        SetMixerVolume01(sfxVolumeParam, data.sfxVolume01);
        return;
    }
    // The sources receive the music or effects value alone; the master value is set only on the
    // listener and is not multiplied in here.
    engine::AudioListener::setVolume(data.masterVolume01);
    for (const auto& s : fuentesMusica)
        if (engine::AudioSource* a = s.get()) a->volume = data.musicVolume01;
    for (const auto& s : fuentesSonido)
        if (engine::AudioSource* a = s.get()) a->volume = data.sfxVolume01;
}

void Scr_MainMenuManagerNew::SetMixerVolume01(std::string_view name, float v) {
    // A blank parameter name skips that volume without a warning, so a scene can leave one out on
    // purpose.
    if (!audioMixer || blank(name)) return;
    // Converts a linear volume to decibels: 1 gives 0, 0.5 about -6, and 0.1 gives -20. Values up
    // to 0.0001 take the floor directly, because the logarithm of 0 is minus infinity.
    float db = v <= 0.0001f ? mixerMinDb : 20.0f * std::log10(std::min(v, 1.0f));
    // Matters when the floor is raised: with mixerMinDb at -40, a volume of 0.001 would come out
    // as -60 and is lifted to -40.
    db = std::max(db, mixerMinDb);
    // A name the mixer does not expose is reported in the log, and the other volumes are still
    // set.
    if (audioMixer->hasParameter(name))
        audioMixer->setFloat(name, db);
    else
        engine::Log::warning("[Settings] El AudioMixer no expone ningún parámetro llamado '" +
                             std::string(name) + "'.");
}

// Sends the record to the engine without touching the panel or the file. Both calls may correct
// values in current.
void Scr_MainMenuManagerNew::ApplyCurrentSettings() {
    ApplyVideoSettings(current);
    ApplyMixerVolumes(current);
}

// ---- Options panel -------------------------------------------------------------------------------

void Scr_MainMenuManagerNew::ShowOptionsPanel() {
    // Works as a toggle: with the panel already open, or absent, it takes the cancel path, which
    // puts the snapshot back over current.
    engine::GameObject* panel = panelOptions.get();
    if (!panel || panel->activeSelf()) {
        BackToMainMenu();
        return;
    }
    // Comes before the panel is switched on, because AcceptAndCloseOptions uses the same call to
    // close this panel; in the other order it would be closed again.
    CloseAllPanels();
    panel->setActive(true);
    InteractiveButtons(false);
    // Taken before the user can edit anything, so a cancel undoes the edits made since this
    // opening.
    snapshotBeforeOpen = Clone(current);
    ShowOptionsPanelControls();
    ApplySettingsToUI(current);
}

void Scr_MainMenuManagerNew::ShowOptionsPanelControls() { showTab(OptionsTab::Controls); }
void Scr_MainMenuManagerNew::ShowOptionsPanelVideo() { showTab(OptionsTab::Video); }
void Scr_MainMenuManagerNew::ShowOptionsPanelAudio() { showTab(OptionsTab::Audio); }

// Moves the chosen tab's button under the front panel and the others under the back one, so
// exactly one tab stands out. The whole set is gone through on each call, so it does not matter
// which tab was on view before.
void Scr_MainMenuManagerNew::showTab(OptionsTab tab) {
    // Plain pointers looked up for this call only; any of them may be null and is tested in the
    // loop.
    struct Tab {
        OptionsTab which;
        engine::Button* button;
        engine::Image* image;
        engine::GameObject* content;
    };
    const Tab tabs[] = {
        {OptionsTab::Controls, btn_oControls.get(), btnImageControl.get(), panelOptionsControls.get()},
        {OptionsTab::Video, btn_oVideo.get(), btnImageVideo.get(), panelOptionsVideo.get()},
        {OptionsTab::Audio, btn_oAudio.get(), btnImageAudio.get(), panelOptionsAudio.get()},
    };
    engine::GameObject* front = panelOptionsFrontGround.get();
    engine::GameObject* back = panelOptionsBackGround.get();
    for (const Tab& t : tabs) {
        const bool chosen = t.which == tab;
        // A missing parent panel leaves the button where it is.
        if (engine::GameObject* parent = chosen ? front : back; t.button && parent)
            t.button->transform().setParent(&parent->transform(), true);
        // The content follows where its button went: without the front panel no button went there.
        if (t.content) t.content->setActive(chosen && t.button && front);
        // The chosen tab's image is drawn in its full colour and the others are tinted to half
        // brightness.
        if (t.image) t.image->color = chosen ? engine::Color::white() : engine::Color{0.5f, 0.5f, 0.5f, 1.0f};
    }
    currentOptionsTab = tab;
}

// Changes the record and the labels only. The display is not touched until the record is applied,
// so the user can step through resolutions without a mode switch at each press.
void Scr_MainMenuManagerNew::cycle(int& index, std::size_t count, int step) {
    // With no entries there is nothing to step to, and a count of 0 must not reach Ciclar.
    if (count == 0) return;
    // Non-negative whatever the index held (a hand-edited file, a shorter table).
    index = OpcionesDeOps::Ciclar(index, step, static_cast<int>(count));
    refreshVideoLabels(current);
}

void Scr_MainMenuManagerNew::NextChangeDisplayOptions() {
    cycle(current.displayModeIndex, displayTxt.size(), 1);
}
void Scr_MainMenuManagerNew::PreChangeDisplayOptions() {
    cycle(current.displayModeIndex, displayTxt.size(), -1);
}
void Scr_MainMenuManagerNew::NextChangeScreenOptions() {
    cycle(current.resolutionIndex, resolutionScaleMobile.size(), 1);
}
void Scr_MainMenuManagerNew::PrevChangeScreenOptions() {
    cycle(current.resolutionIndex, resolutionScaleMobile.size(), -1);
}
void Scr_MainMenuManagerNew::NextChangeQuality() { cycle(current.qualityIndex, qualityTxt.size(), 1); }
void Scr_MainMenuManagerNew::PrevChangeQuality() { cycle(current.qualityIndex, qualityTxt.size(), -1); }
void Scr_MainMenuManagerNew::NextChangeFPS() { cycle(current.fpsIndex, fpsOptions.size(), 1); }
void Scr_MainMenuManagerNew::PrevChangeFPS() { cycle(current.fpsIndex, fpsOptions.size(), -1); }
void Scr_MainMenuManagerNew::NextChangeVSync() { cycle(current.vsyncIndex, vsyncTxt.size(), 1); }
void Scr_MainMenuManagerNew::PrevChangeVSync() { cycle(current.vsyncIndex, vsyncTxt.size(), -1); }

// Updates the record and the label; nothing is sent to the engine from here.
void Scr_MainMenuManagerNew::ChangeSensiOptionPanel() {
    if (isInitializing) return;
    // An absent slider leaves the stored value as it was.
    if (const auto v = slider01(sld_OptionsSensi)) {
        current.sensitivity01 = *v;
        setLabel(lbl_OptionsSensi, percent(*v));
    }
}

void Scr_MainMenuManagerNew::ChangeBrightness() {
    if (isInitializing) return;
    if (const auto v = slider01(sld_OptionsBrightness)) {
        current.brightness01 = *v;
        setLabel(lbl_OptionsBrightness, percent(*v));
    }
}

// Reads all three volume sliders, whichever one moved, and applies the result at once so the
// change is heard while dragging.
void Scr_MainMenuManagerNew::ChangeVolumenOptionPanel() {
    if (isInitializing) return;
    if (const auto v = slider01(sld_OptionsVolume)) current.masterVolume01 = *v;
    if (const auto v = slider01(sld_OptionsMusic)) current.musicVolume01 = *v;
    if (const auto v = slider01(sld_OptionsSound)) current.sfxVolume01 = *v;
    refreshAudioLabels(current);
    ApplyMixerVolumes(current);
}

// This handler and the two below take the value from the event and do not need the slider
// reference.
void Scr_MainMenuManagerNew::OnMasterVolumeSliderChanged(float v) {
    setVolume(&SettingsData::masterVolume01, lbl_OptionsVolume, v);
}
void Scr_MainMenuManagerNew::OnMusicVolumeSliderChanged(float v) {
    setVolume(&SettingsData::musicVolume01, lbl_OptionsMusic, v);
}
void Scr_MainMenuManagerNew::OnSFXVolumeSliderChanged(float v) {
    setVolume(&SettingsData::sfxVolume01, lbl_OptionsSound, v);
}

void Scr_MainMenuManagerNew::setVolume(float SettingsData::*field, const engine::Ref<engine::Text>& label,
                                       float v) {
    // Without this test, filling the panel from the record would count as a user edit.
    if (isInitializing) return;
    // A value of 1.3 is stored as 1 and shown as "100".
    current.*field = std::clamp(v, 0.0f, 1.0f);
    setLabel(label, percent(current.*field));
    // Sends all three volumes although one changed; the other two are simply set again to what the
    // record holds.
    ApplyMixerVolumes(current);
}

// Resets only the tab on view and applies the result at once. Nothing is saved and the snapshot is
// not renewed, so BackToMainMenu can still restore the earlier record.
void Scr_MainMenuManagerNew::RestoreDefaults() {
    switch (currentOptionsTab) {
        case OptionsTab::Controls:
            current.sensitivity01 = 0.5f;
            break;
        case OptionsTab::Video:
            // Brightness is reset together with the video settings.
            current.brightness01 = 0.5f;
            current.displayModeIndex = 0;
            current.resolutionIndex = 8;  // past the default table: the clamp below takes its last entry
            current.qualityIndex = 2;
            // Entry 1 is 60 frames per second, but the VSync index set below is 1, so this limit
            // is held back until VSync is turned off.
            current.fpsIndex = 1;
            current.vsyncIndex = 1;
            break;
        case OptionsTab::Audio:
            current.masterVolume01 = 0.5f;
            current.musicVolume01 = 0.5f;
            current.sfxVolume01 = 0.5f;
            break;
    }
    // Turns the resolution index 8 into 6 with the default table of seven entries, which is the
    // full native size, and shows it.
    ApplySettingsToUI(current);
    ApplyVideoSettings(current);
    ApplyMixerVolumes(current);
}

void Scr_MainMenuManagerNew::ApplyOptions() {
    // Applying comes before saving because it clamps current, so the file receives indices that
    // fit the tables.
    ApplyVideoSettings(current);
    ApplyMixerVolumes(current);
    SaveSettingsToDisk();
    // From here on a cancel returns to the values just applied, not to those from when the panel
    // opened.
    snapshotBeforeOpen = Clone(current);
}

// Closes through CloseAllPanels directly, since BackToMainMenu is the path that restores the
// snapshot.
void Scr_MainMenuManagerNew::AcceptAndCloseOptions() {
    ApplyOptions();
    CloseAllPanels();
}

// Saves the record without applying it, so video choices made with the arrows are written to the
// file while the display stays as it is.
void Scr_MainMenuManagerNew::SaveOptions() {
    SaveSettingsToDisk();
    snapshotBeforeOpen = Clone(current);
}

void Scr_MainMenuManagerNew::LoadOptions() {
    LoadSettingsFromDisk();
    ApplySettingsToUI(current);
    ApplyVideoSettings(current);
    ApplyMixerVolumes(current);
    // The load already took a snapshot, but before the indices were clamped to the tables; this
    // one holds the corrected values.
    snapshotBeforeOpen = Clone(current);
}

// The cancel path: edits since the last snapshot are dropped from the record.
void Scr_MainMenuManagerNew::BackToMainMenu() {
    current = Clone(snapshotBeforeOpen);
    // Puts the sliders and labels back as well, with the handlers held off so they do not write
    // into the restored record.
    ApplySettingsToUI(current);
    // Volume edits were applied while the sliders moved, so the old volumes have to be sent again
    // to be heard.
    ApplyMixerVolumes(current);
    CloseAllPanels();
}
