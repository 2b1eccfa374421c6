/*
 * Turns ability events into sounds layered over four sources. For hyper mode, the start call plays
 * a voice and hands it to a routine that brings in two loops one after the other. The routine and
 * the end call share hiperActivo: the routine reads it after each wait, so a loop is not started
 * once the mode has ended. A null source or clip makes its sound drop out without stopping the
 * rest.
 */
#include "combat/Scr_AbilitySoundManager.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/random.h"

using engine::AudioClipPtr;
using engine::AudioSource;

namespace {

void oneShot(const engine::Ref<AudioSource>& source, const AudioClipPtr& clip) {
    if (AudioSource* s = source.get(); s && clip) s->playOneShot(clip);
}

void startLoop(const engine::Ref<AudioSource>& source, const AudioClipPtr& clip) {
    AudioSource* s = source.get();
    if (!s || !clip) return;
    s->clip = clip;
    s->loop = true;
    s->play();
}

void stopLoop(const engine::Ref<AudioSource>& source) {
    if (AudioSource* s = source.get()) {
        s->loop = false;
        s->stop();
    }
}

// The list size is the excluded upper bound, so three clips give indices 0 to 2.
AudioClipPtr pick(const Scrb_AbilitySounds::ClipList& clips) {
    if (clips.empty()) return nullptr;
    return clips[static_cast<std::size_t>(engine::Random::range(0, static_cast<int>(clips.size())))];
}

float lengthOf(const AudioClipPtr& clip) { return clip ? clip->length : 0.0f; }

}  // namespace

void Scr_AbilitySoundManager::OnGuisantralladoraStart() {
    if (soundData) oneShot(audioA, soundData->guisantralladoraActivar);
}

void Scr_AbilitySoundManager::OnGuisantralladoraEnd() {
    if (soundData) oneShot(audioA, soundData->guisantralladoraTerminar);
}

void Scr_AbilitySoundManager::OnHiperStart() {
    if (!soundData) return;
    hiperActivo = true;
    AudioClipPtr voz = pick(soundData->hiperVozActivacion);
    oneShot(audioA, voz);
    // A sequence still waiting from an earlier start would otherwise launch the loops at its own
    // times.
    stopRoutine(hiperRoutine_);
    hiperRoutine_ = startRoutine(hiperSequence(voz));
}

void Scr_AbilitySoundManager::OnHiperEnd() {
    if (!soundData) return;
    hiperActivo = false;
    // The loops stop first because the end effects play on the same two sources.
    stopLoop(audioC);
    stopLoop(audioD);
    oneShot(audioC, soundData->hiperSFX_Fin);
    oneShot(audioD, soundData->hiperSFX_D_Fin);
}

void Scr_AbilitySoundManager::OnHiperJump() {
    if (!soundData || !hiperActivo) return;
    oneShot(audioB, pick(soundData->hiperVozSalto));
    oneShot(audioD, soundData->hiperSFX_D_Salto);
}

// The second loop starts when the voice ends, the first when the longer of the voice and the start effect
// ends.
engine::Routine Scr_AbilitySoundManager::hiperSequence(AudioClipPtr voz) {
    oneShot(audioC, soundData->hiperSFX_Inicio);
    co_await engine::wait::seconds(lengthOf(voz));
    if (!hiperActivo || !soundData) co_return;
    startLoop(audioD, soundData->hiperSFX_D_Loop);
    // A voice of 1.2 seconds and an effect of 2 put the loops at 1.2 and 2. If the voice is
    // longer, the wait is zero.
    co_await engine::wait::seconds(std::max(0.0f, lengthOf(soundData->hiperSFX_Inicio) - lengthOf(voz)));
    if (hiperActivo && soundData) startLoop(audioC, soundData->hiperSFX_Loop);
}
