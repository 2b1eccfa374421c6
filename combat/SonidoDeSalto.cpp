/*
 * Passes the jump to the hyper-mode manager or draws a clip itself, and reports the outcome.
 */
#include "combat/SonidoDeSalto.h"

#include "combat/Scr_AbilitySoundManager.h"
#include "engine/audio/audio_source.h"
#include "engine/core/random.h"

bool ReproducirSonidoDeSalto(bool hiperActivo, Scr_AbilitySoundManager* sonidos, engine::AudioSource* fuente,
                             const std::vector<engine::AudioClipPtr>& clips) {
    if (hiperActivo && sonidos) {
        sonidos->OnHiperJump();
        // True even if the manager had no clip to play, as its lists may be empty.
        return true;
    }
    if (!fuente || clips.empty()) return false;
    // Needs the empty check above.
    const auto& clip =
        clips[static_cast<std::size_t>(engine::Random::range(0, static_cast<int>(clips.size())))];
    if (!clip) return false;
    fuente->playOneShot(clip);
    return true;
}
