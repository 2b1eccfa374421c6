/*
 * Runs one pot's planting panel. The enter and exit calls set playerInRange, update() turns keys
 * into AbrirPanel() and CerrarPanel(), and a button click leads to SelectPlant(), which pays,
 * plants and closes. currentPlant decides whether the pot is free, and the death callback hooked
 * up in SelectPlant() clears it again. The pots share the count panelesAbiertos_ and the flag
 * panelIsOpen: the count changes at once, while the flag falls one frame later through a routine,
 * or directly in onDisable().
 */
#include "ai/Scr_PotInteraction.h"

#include <string>

#include "ai/Scr_Plant.h"
#include "combat/GameInput.h"
#include "data/Scr_PlantInventory.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/static_reset.h"
#include "engine/input/input.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

// Registers a lambda that zeroes the shared count. A count left above 0 with no panel open would
// keep later closes from dropping panelIsOpen.
const bool Scr_PotInteraction::resetRegistered_ = engine::StaticReset::add([] { panelesAbiertos_ = 0; });

namespace {
void Mostrar(engine::GameObject* o, bool visible) {
    if (o) o->setActive(visible);
}
}  // namespace

void Scr_PotInteraction::start() {
    (void)resetRegistered_;
    Mostrar(selectionPanel.get(), false);
    Mostrar(interactionPrompt.get(), false);
    PrepararBotones();
}

void Scr_PotInteraction::update() {
    if (playerInRange && !panelOpen && GameInput::GetKeyDown(engine::KeyCode::E)) AbrirPanel();
    if (panelOpen && GameInput::GetKeyDown(engine::KeyCode::Escape)) CerrarPanel();
}

// A pot that goes away with its panel open must not hold the weapons back for good.
void Scr_PotInteraction::onDisable() {
    // Read before the stop: a routine cancelled here would have dropped the flag next frame, so
    // this method has to do it instead.
    bool soltar = soltarBandera_.running();
    stopRoutine(soltarBandera_);
    if (panelOpen) {
        panelOpen = false;
        --panelesAbiertos_;
        soltar = true;
    }
    // With two panels open, disabling one pot takes the count from 2 to 1 and the flag stays up
    // for the other.
    if (soltar && panelesAbiertos_ == 0) panelIsOpen = false;
}

void Scr_PotInteraction::OnPlayerEnter() {
    playerInRange = true;
    if (!currentPlant) Mostrar(interactionPrompt.get(), true);
}

void Scr_PotInteraction::OnPlayerExit() {
    // Cleared before the close, so that the MostrarAviso() inside CerrarPanel() does not bring the
    // prompt back.
    playerInRange = false;
    Mostrar(interactionPrompt.get(), false);
    if (panelOpen) CerrarPanel();
}

void Scr_PotInteraction::MostrarAviso() {
    if (playerInRange && !currentPlant) Mostrar(interactionPrompt.get(), true);
}

void Scr_PotInteraction::AbrirPanel() {
    if (currentPlant) return;
    if (engine::AudioSource* s = audioSource.get(); s && openPanelSound)
        s->playOneShot(openPanelSound, selectSoundVolume);
    panelOpen = true;
    ++panelesAbiertos_;
    panelIsOpen = true;
    Mostrar(selectionPanel.get(), true);
    engine::Cursor::setLockState(engine::CursorLockMode::None);
    engine::Cursor::setVisible(true);
    Mostrar(interactionPrompt.get(), false);
    // Filled again on each opening, because the owned counts may have changed since start() or the
    // last time.
    PrepararBotones();
}

void Scr_PotInteraction::CerrarPanel() {
    // Only an open panel counts down: a choice that arrives with the panel already closed must not leave the
    // count short, which would hold the flag for good after the next close.
    if (panelOpen) --panelesAbiertos_;
    panelOpen = false;
    Mostrar(selectionPanel.get(), false);
    engine::Cursor::setLockState(engine::CursorLockMode::Locked);
    engine::Cursor::setVisible(false);
    MostrarAviso();
    // A pending release is replaced, so at most one runs per pot and the flag lasts a frame from
    // the latest close.
    stopRoutine(soltarBandera_);
    soltarBandera_ = startRoutine(RutinaSoltarBandera());
}

// The weapons and the pause menu still see the flag in the frame after the close, so the Escape or the
// click that closed the panel neither pauses nor fires.
engine::Routine Scr_PotInteraction::RutinaSoltarBandera() {
    co_await engine::wait::nextFrame();
    // Counted after the wait: a panel opened in the meantime keeps the flag up.
    if (panelesAbiertos_ == 0) panelIsOpen = false;
}

void Scr_PotInteraction::PrepararBotones() {
    const engine::Transform* fondo = selectionBackground.get();
    if (!fondo) return;
    for (int i = 0; i < fondo->childCount(); ++i) {
        engine::GameObject& boton = fondo->child(i).gameObject();
        const auto indice = static_cast<std::size_t>(i);
        const std::shared_ptr<const Scrb_PlantData> planta =
            indice < availablePlants.size() ? availablePlants[indice] : nullptr;
        boton.setActive(planta != nullptr);
        if (!planta) continue;
        if (engine::Image* imagen = boton.getComponent<engine::Image>()) imagen->sprite = planta->icon;
        // The texts are told apart by order alone: the first takes the name, the second the count.
        const std::vector<engine::Text*> textos = boton.getComponentsInChildren<engine::Text>(true);
        if (!textos.empty()) textos[0]->text = planta->plantName;
        if (textos.size() > 1)
            textos[1]->text = std::to_string(Scr_PlantInventory::GetQuantity(planta->plantId));
        if (engine::Button* b = boton.getComponent<engine::Button>()) {
            b->interactable = Scr_PlantInventory::HasEnough(planta->plantId, 1);
            // This method runs repeatedly on the same buttons; without the clear, listeners would
            // pile up and one click would call SelectPlant() several times.
            b->onClick.clear();
            b->onClick.add([pot = engine::Ref<Scr_PotInteraction>(this), planta] {
                if (Scr_PotInteraction* p = pot.get()) p->SelectPlant(planta);
            });
        }
    }
}

void Scr_PotInteraction::SelectPlant(std::shared_ptr<const Scrb_PlantData> plant) {
    if (!plant) return;
    // Checked before the spend: a plant paid for must be planted.
    const engine::GameObject* plantilla = plant->plantPrefab.get();
    if (!plantilla) {
        engine::Log::warning("[Scr_PotInteraction] '" + plant->plantName +
                             "' no tiene plantPrefab: no se gasta ninguna planta.");
        return;
    }
    // The last step that can refuse; on false the pot and its panel stay as they were.
    if (!Scr_PlantInventory::SpendPlant(plant->plantId, 1)) return;
    engine::AudioSource* fuente = audioSource.get();
    if (fuente && selectSound) fuente->playOneShot(selectSound, selectSoundVolume);

    if (engine::GameObject* vieja = currentPlant.get()) engine::destroy(*vieja);
    // Without a spawn point the plant stands at the pot's own position and rotation; either way it
    // becomes a child of the pot.
    const engine::Transform& punto = plantSpawnPoint ? *plantSpawnPoint : transform();
    engine::GameObject& nueva =
        engine::instantiate(*plantilla, punto.position(), punto.rotation(), &transform());
    currentPlant = &nueva;
    if (engine::AudioClipPtr clip = Scrb_PlantData::GetRandomClip(plant->plantSpawnSounds); clip && fuente)
        fuente->playOneShot(clip, plant->plantSoundVolume);
    if (Scr_Plant* p = nueva.getComponentInChildren<Scr_Plant>(true)) {
        p->data = plant;
        p->OnPlantDeath.add(
            [pot = engine::Ref<Scr_PotInteraction>(this), objeto = engine::Ref<engine::GameObject>(&nueva)] {
                Scr_PotInteraction* self = pot.get();
                // The death of a plant that was already replaced no longer matches currentPlant,
                // so it cannot mark the pot empty under the newer one.
                if (!self || self->currentPlant != objeto) return;
                self->currentPlant = nullptr;
                self->MostrarAviso();
            });
    }
    // Comes after currentPlant is set, so the close does not show the prompt over a planted pot.
    CerrarPanel();
}
