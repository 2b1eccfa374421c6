/*
 * Answers whether a variant may be chosen and carries out its confirmation, for which the stored
 * selection and the sound are independent steps.
 */
#include "frontend/EntregaDeSeleccion.h"

#include <string>

#include "data/Scr_CharacterInventory.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "match/Scr_CharacterSelectionManager.h"

namespace EntregaDeSeleccion {

bool Desbloqueado(const CharacterRef& v) { return Scr_CharacterInventory::IsUnlocked(v.get()); }

float Confirmar(const CharacterRef& v, std::string_view etiqueta, engine::AudioSource* fuente,
                const engine::AudioClipPtr& sonido, float volumen, bool esperar) {
    if (Scr_CharacterSelectionManager* holder = Scr_CharacterSelectionManager::Instance()) {
        holder->SetSelectedCharacter(v);
    } else {
        // The variant is dereferenced for its name, so it must be set when there is no holder.
        engine::Log::warning(std::string(etiqueta) +
                             " No hay un Scr_CharacterSelectionManager en la partida: la selección de '" +
                             v->characterName + "' no se guarda y se jugará con el personaje por defecto.");
    }
    if (!fuente || !sonido) return -1;
    fuente->playOneShot(sonido, volumen);
    // A clip of 1.2 s returns 1.2 if the caller wants to wait and -1 otherwise, though it plays in
    // both cases.
    return esperar ? sonido->length : -1;
}

}  // namespace EntregaDeSeleccion
