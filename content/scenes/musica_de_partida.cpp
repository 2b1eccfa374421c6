/*
 * Assembles the object that plays a match's music: a manager with a source beside it, three child
 * sources for the song layers, and the clips looked up by name from the header's lists. The caller
 * gets the manager back with its object already active.
 */
#include "content/scenes/musica_de_partida.h"

#include <string>

#include "engine/audio/audio_library.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "frontend/Scr_MusicManager.h"

namespace content {

namespace {

engine::AudioClipPtr Clip(std::string_view nombre) { return engine::AudioLibrary::clip(nombre); }

engine::AudioSource& Capa(const char* nombre, engine::GameObject& padre) {
    engine::GameObject& o = engine::GameObject::create(nombre);
    o.transform().setParent(&padre.transform(), false);
    engine::AudioSource& s = o.addComponent<engine::AudioSource>();
    s.playOnAwake = false;
    return s;
}

}  // namespace

Scr_MusicManager& AgregarMusicaDePartida() {
    engine::GameObject& o = engine::GameObject::create("Musica");
    // Kept inactive while it is wired, so the manager does not begin with sources or clips still
    // missing.
    o.setActive(false);
    o.addComponent<engine::AudioSource>().playOnAwake = false;
    Scr_MusicManager& m = o.addComponent<Scr_MusicManager>();
    m.srcLow = &Capa("Musica Low", o);
    m.srcMedium = &Capa("Musica Medium", o);
    m.srcHard = &Capa("Musica Hard", o);
    // Takes the names in threes: i = 3 gives the second song, from entries 3, 4 and 5. The list's
    // length must stay a multiple of three, or the last step reads past its end.
    for (std::size_t i = 0; i < kCapasDeCanciones.size(); i += 3)
        m.tracks.push_back(
            {Clip(kCapasDeCanciones[i]), Clip(kCapasDeCanciones[i + 1]), Clip(kCapasDeCanciones[i + 2])});
    for (std::string_view c : kMusicaPostOleadas) m.musicaPostOleadas.push_back(Clip(c));
    for (std::string_view c : kSfxEntorno) m.sfxEntorno.push_back(Clip(c));
    m.sonidoInicial = Clip(kSonidoInicialPartida);
    o.setActive(true);
    return m;
}

}  // namespace content
