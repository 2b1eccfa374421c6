#pragma once
// The character scene: the player picks a side (plant or zombie), a group of that side and an unlocked
// variant of it, looks at it in the viewer, and starts the match on the map chosen in the carousel.
#include <string>
#include <vector>

#include "data/Scrb_CharacterSpawnData.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/io/definition_assets.h"
#include "engine/math/color.h"

namespace engine {
class AudioSource;
class Text;
}  // namespace engine
class CharacterViewer;
class audioControler;

// A character group of one side, as the scene sets it.
struct PersonajeGrupo {
    engine::DefinitionRef<Scrb_CharacterSpawnData> personajeBase;
    engine::Ref<engine::GameObject> panelVariantes;  // holds the group's variant buttons
    std::vector<engine::DefinitionRef<Scrb_CharacterSpawnData>> variantes;
};

class ViewerControler : public engine::Component {
public:
    HUERTO_COMPONENT(ViewerControler)
    using CharacterRef = engine::DefinitionRef<Scrb_CharacterSpawnData>;

    static constexpr int kBandoPlanta = 1;
    static constexpr int kBandoZombie = 2;
    // Cue numbers of the scene's audioControler.
    static constexpr int kCueGrupo = 1;
    static constexpr int kCueInicio = 2;

    bool isPlant = false;
    std::vector<engine::Ref<engine::GameObject>> CharacterSelector;  // [0] plant side, [1] zombie side
    std::vector<PersonajeGrupo> grupos;
    PersonajeGrupo grupoPlantaDefault;
    PersonajeGrupo grupoZombieDefault;
    int grupoActual = -1;  // index into grupos of the shown group; -1 before any
    engine::Ref<engine::AudioSource> audioSource;
    engine::AudioClipPtr selectSound;
    float selectSoundVolume = 1;
    std::string gameplaySceneName = "Scn_OpsMap";
    bool waitForSoundBeforeLoad = true;
    CharacterRef personajeSeleccionado;
    engine::Ref<CharacterViewer> characterViewerScript;
    engine::Ref<::audioControler> audioControler;
    int vandoActual = 0;  // 1 plant, 2 zombie, 0 before the scene starts
    engine::Ref<engine::Text> lockedFeedbackText;
    float lockedFeedbackVisibleTime = 1.2f;  // scaled seconds
    float lockedFeedbackFadeTime = 0.25f;    // scaled seconds
    engine::RoutineHandle feedbackRoutine;

    void start() override;

    void ElegirVando(int side);
    void SeleccionarGrupo(const CharacterRef& base);
    void SeleccionarPersonaje(const CharacterRef& v);
    void PreviewPersonaje(const CharacterRef& v);
    void EmpezarPartida();
    void MostrarPersonajes();
    void MostrarFeedbackBloqueo();

    void LoadGameplayScene();
    engine::Routine LoadSceneAfterDelay(float seconds);
    engine::Routine FeedbackBloqueoRoutine();

    // Once the match is on its way, every press of this scene is ignored.
    bool CargaPendiente() const { return cargaPendiente_; }

private:
    void Cue(int i);
    // A locked variant is refused with a warning naming the attempt and the fading notice.
    bool Desbloqueado(const CharacterRef& v, const char* intento);
    // One fade of the locked notice, in (alpha 0 to 1) or out, over lockedFeedbackFadeTime.
    engine::Routine FundirFeedback(bool entrada, engine::Color c);

    bool cargaPendiente_ = false;
};
