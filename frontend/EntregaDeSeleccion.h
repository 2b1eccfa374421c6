#pragma once
// What both character-selection screens do once a variant is confirmed: hand it to the persistent
// selection holder and play the selection sound before the match loads.
#include <string_view>

#include "data/Scrb_CharacterSpawnData.h"
#include "engine/audio/audio_clip.h"
#include "engine/io/definition_assets.h"

namespace engine {
class AudioSource;
}

namespace EntregaDeSeleccion {

using CharacterRef = engine::DefinitionRef<Scrb_CharacterSpawnData>;

// False for no variant and for a locked one.
bool Desbloqueado(const CharacterRef& v);
// Hands the variant to the persistent holder and plays the sound once when there are a sound and a
// source. Without a holder in the run the match spawns its fallback character: the screen (named by
// `etiqueta`, as in "[ViewerControler]") warns and the load goes on. Returns the scaled seconds to wait
// before loading when the load waits for the sound, or a negative value to load at once.
float Confirmar(const CharacterRef& v, std::string_view etiqueta, engine::AudioSource* fuente,
                const engine::AudioClipPtr& sonido, float volumen, bool esperar);

}  // namespace EntregaDeSeleccion
