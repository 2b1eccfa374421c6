/*
 * Plays one cue by its index in audioSources, or stops those still playing, which also happens
 * when the component is destroyed.
 */
#include "frontend/audioControler.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"

void audioControler::audioCall(int i) {
    // Negative indices are ruled out before the cast, which would make them huge.
    engine::AudioSource* fuente = i >= 0 && static_cast<std::size_t>(i) < audioSources.size()
                                      ? audioSources[static_cast<std::size_t>(i)].get()
                                      : nullptr;
    if (!fuente) {
        engine::Log::warning("[audioControler] Índice " + std::to_string(i) +
                             " fuera de rango o sin asignar.");
        return;
    }
    fuente->play();
}

void audioControler::StopAllAudio() {
    for (const engine::Ref<engine::AudioSource>& r : audioSources)
        if (engine::AudioSource* a = r.get(); a && a->isPlaying()) a->stop();
}
