#pragma once
// A pot where the player plants a defender: near an empty pot a prompt shows, the interact key opens a
// panel with one button per offered plant kind (icon, name, owned count), and choosing one spends it from
// the plant inventory and plants it. The pot is empty again when its plant dies.
#include <memory>
#include <vector>

#include "data/EstadoDeMacetas.h"
#include "data/Scrb_PlantData.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"

namespace engine {
class AudioSource;
}

class Scr_PotInteraction : public engine::Component {
public:
    HUERTO_COMPONENT(Scr_PotInteraction)

    // One button per entry, in order.
    std::vector<std::shared_ptr<const Scrb_PlantData>> availablePlants;
    engine::Ref<engine::GameObject> selectionPanel;
    // Parent of the panel's buttons.
    engine::Ref<engine::Transform> selectionBackground;
    engine::Ref<engine::GameObject> interactionPrompt;
    engine::Ref<engine::Transform> plantSpawnPoint;
    engine::Ref<engine::AudioSource> audioSource;
    engine::AudioClipPtr openPanelSound;
    engine::AudioClipPtr selectSound;
    float selectSoundVolume = 1;

    bool playerInRange = false;
    bool panelOpen = false;
    engine::Ref<engine::GameObject> currentPlant;

    // True while some pot's panel is open and for one frame after the last one closes.
    static inline bool& panelIsOpen = EstadoDeMacetas::panelIsOpen;

    void start() override;
    void update() override;
    void onDisable() override;

    void OnPlayerEnter();
    void OnPlayerExit();
    void SelectPlant(std::shared_ptr<const Scrb_PlantData> plant);

private:
    void AbrirPanel();
    void CerrarPanel();
    void MostrarAviso();
    // Each button shows its plant and is clickable with at least one owned; buttons beyond the list, or
    // whose entry is missing, hide.
    void PrepararBotones();
    engine::Routine RutinaSoltarBandera();

    engine::RoutineHandle soltarBandera_;

    // Open panels across every pot: the class-wide flag drops only after the last closes.
    static inline int panelesAbiertos_ = 0;
    static const bool resetRegistered_;
};
