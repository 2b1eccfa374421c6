#pragma once
// The sound cues of the pea-gatling and of hyper mode; every entry may be left empty.
#include <vector>

#include "engine/audio/audio_clip.h"

struct Scrb_AbilitySounds {
    using ClipRef = engine::AudioClipPtr;
    using ClipList = std::vector<ClipRef>;

    ClipRef guisantralladoraActivar;
    ClipRef guisantralladoraTerminar;
    ClipList hiperVozActivacion;  // one at random when hyper mode starts
    ClipList hiperVozSalto;       // one at random per jump in hyper mode
    ClipRef hiperSFX_Inicio;
    ClipRef hiperSFX_Loop;
    ClipRef hiperSFX_Fin;
    ClipRef hiperSFX_D_Loop;
    ClipRef hiperSFX_D_Salto;
    ClipRef hiperSFX_D_Fin;
};
