#pragma once
// Definition of the cat-tail weapon: its melee strikes and combo, its aimed shots, magazine and charged shot.
#include <memory>
#include <string_view>
#include <vector>

#include "combat/MeleeHit.h"
#include "data/FireMode.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/io/json_util.h"

struct Scrb_RabitoDeGatoData {
    using TemplateRef = engine::Ref<engine::GameObject>;
    using ClipRef = engine::AudioClipPtr;

    FireMode modoMelee = FireMode::SemiAutomatico;
    float meleeFireRate = 0.3f;
    int meleeDamage = 25;
    int meleeBalasPorRafaga = 3;
    float meleeTimoEntreRafagas = 0.5f;
    // Empty: plain strikes of meleeDamage every meleeFireRate.
    std::vector<MeleeHit> meleeCombo;

    FireMode modoRanged = FireMode::SemiAutomatico;
    float rangedFireRate = 0.2f;
    int rangedDamage = 15;
    float rangedReloadTime = 1.5f;
    int rangedMagSize = 30;
    // Only checked by the reload key; reloading never spends it.
    int rangedReserveAmmo = 90;
    bool hasLimitedReserve = true;
    int rangedBalasPorRafaga = 3;
    float rangedTiempoEntreRafagas = 0.6f;

    bool tieneAtaqueCargado = false;
    float tiempoDeCarga = 1.5f;
    int dañoCargado = 50;

    float defaultFov = 60;
    float aimingFov = 40;
    float smoothAimingSpeed = 8;

    TemplateRef muzzleFlashPrefab;
    ClipRef fireSound;
    // Played once per NPC struck.
    ClipRef meleeSound;

    static constexpr std::string_view kAssetKind = "rabito_de_gato";
    // The JSON form of the asset (templates by resource path, sounds by clip name).
    static const engine::FieldTable<Scrb_RabitoDeGatoData>& fieldTable();
};
