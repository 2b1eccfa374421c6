#pragma once
// Plays the layered sound cues of the pea-gatling and of hyper mode (with a voice on every hyper jump)
// on the character's four ability sources, A to D.
#include <memory>

#include "combat/Scrb_AbilitySounds.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {
class AudioSource;
}  // namespace engine

class Scr_AbilitySoundManager : public engine::Component {
public:
    HUERTO_COMPONENT(Scr_AbilitySoundManager)

    // Without it every cue is silent.
    std::shared_ptr<Scrb_AbilitySounds> soundData;
    engine::Ref<engine::AudioSource> audioA;
    engine::Ref<engine::AudioSource> audioB;
    engine::Ref<engine::AudioSource> audioC;
    engine::Ref<engine::AudioSource> audioD;

    bool HiperActivo() const { return hiperActivo; }

    void OnGuisantralladoraStart();
    void OnGuisantralladoraEnd();
    void OnHiperStart();
    void OnHiperEnd();
    // Only while hyper mode is on.
    void OnHiperJump();

private:
    engine::Routine hiperSequence(engine::AudioClipPtr voz);

    bool hiperActivo = false;
    engine::RoutineHandle hiperRoutine_;
};
