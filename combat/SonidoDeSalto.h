#pragma once
// The jump cue both character controllers play: the hyper-mode cue when hyper mode has a sound manager,
// otherwise one clip picked at random from the list, once on the source.
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {
class AudioSource;
}
class Scr_AbilitySoundManager;

// Whether a cue played (nothing does without a source, a list or a clip).
bool ReproducirSonidoDeSalto(bool hiperActivo, Scr_AbilitySoundManager* sonidos, engine::AudioSource* fuente,
                             const std::vector<engine::AudioClipPtr>& clips);
