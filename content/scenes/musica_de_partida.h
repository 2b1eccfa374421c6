#pragma once
// The match's music as the maps carry it: the songs, post-wave songs, ambient effects and start sound as
// named clips, and the music object that plays them.
#include <array>
#include <string_view>

class Scr_MusicManager;

namespace content {

// The clips the match's music plays, by name (their lengths are in their assets); the three layers of a
// song are low, medium and hard, in that order.
inline constexpr std::array<std::string_view, 9> kCapasDeCanciones = {
    "Huerto_Amanecer_Low", "Huerto_Amanecer_Medium", "Huerto_Amanecer_Hard",
    "Huerto_Mediodia_Low", "Huerto_Mediodia_Medium", "Huerto_Mediodia_Hard",
    "Huerto_Ocaso_Low",    "Huerto_Ocaso_Medium",    "Huerto_Ocaso_Hard"};
inline constexpr std::array<std::string_view, 2> kMusicaPostOleadas = {"Huerto_UltimaCarrera",
                                                                       "Huerto_UltimaCarrera_B"};
inline constexpr std::array<std::string_view, 3> kSfxEntorno = {"Entorno_Cuervo", "Entorno_Viento",
                                                                "Entorno_Grillos"};
inline constexpr std::string_view kSonidoInicialPartida = "Huerto_Inicio";

// The music object of a match scene, with its layer sources; the post-wave event it finds at its start.
Scr_MusicManager& AgregarMusicaDePartida();

}  // namespace content
