#pragma once
// The match's music as the maps carry it: the songs, post-wave songs, ambient effects and start sound as
// named clips, and the music object that plays them.
#include <array>
#include <string_view>

class Scr_MusicManager;

namespace content {

// Names and lengths (seconds) of what the match's music plays; the three layers of a song share a length.
struct ClipDeMusica {
    std::string_view nombre;
    float duracion;
};
inline constexpr std::array<ClipDeMusica, 9> kCapasDeCanciones = {{{"Huerto_Amanecer_Low", 96},
                                                                   {"Huerto_Amanecer_Medium", 96},
                                                                   {"Huerto_Amanecer_Hard", 96},
                                                                   {"Huerto_Mediodia_Low", 120},
                                                                   {"Huerto_Mediodia_Medium", 120},
                                                                   {"Huerto_Mediodia_Hard", 120},
                                                                   {"Huerto_Ocaso_Low", 108},
                                                                   {"Huerto_Ocaso_Medium", 108},
                                                                   {"Huerto_Ocaso_Hard", 108}}};
inline constexpr std::array<ClipDeMusica, 2> kMusicaPostOleadas = {
    {{"Huerto_UltimaCarrera", 64}, {"Huerto_UltimaCarrera_B", 72}}};
inline constexpr std::array<ClipDeMusica, 3> kSfxEntorno = {
    {{"Entorno_Cuervo", 1.8f}, {"Entorno_Viento", 4.2f}, {"Entorno_Grillos", 3}}};
inline constexpr ClipDeMusica kSonidoInicialPartida = {"Huerto_Inicio", 2.5f};

// Registers every clip above with the audio library (again, if a run reset it).
void RegistrarClipsDeMusica();
// The music object of a match scene, with its layer sources; the post-wave event it finds at its start.
Scr_MusicManager& AgregarMusicaDePartida();

}  // namespace content
