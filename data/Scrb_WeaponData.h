#pragma once
// Weapon definition asset: weapon-wide settings, a primary firing profile and, for a hybrid weapon, a
// second profile whose fields repeat the primary's with the suffix 2.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/FireMode.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/io/json_util.h"
#include "engine/ui/ui_assets.h"

// The fields of one firing profile, in the order of the controller's profile record. Each entry is
//   F(type, name, default)              same name in the record and in the asset (asset half 2: name2)
//   L(type, name, default)              as F, but only the single-player weapon has it
//   R(type, record, asset, default)     the record names it differently from the asset
// Everything that repeats profile names (both halves of the asset, the record, the copy from asset to
// record and the JSON table) is generated from this one list.
#define HUERTO_PERFIL_DISPARO(F, L, R)                     \
    R(WeaponType, tipo, tipoDeArma, WeaponType::Weapon)    \
    R(FireMode, modo, modoDeDisparo, FireMode::Automatico) \
    F(bool, disparoContinuoEnMovil, false)                 \
    L(float, penalizacionMovilFireRate, 1.15f)             \
    L(float, jitterMovilMax, 0.05f)                        \
    F(int, balasPorRafaga, 0)                              \
    F(float, tiempoEntreRafagas, 0.0f)                     \
    F(bool, tieneAtaqueCargado, false)                     \
    F(float, tiempoFaseSemi, 0.0f)                         \
    F(int, dañoSemiCargado, 0)                             \
    F(ClipRef, sonidoFaseSemi, {})                         \
    F(float, tiempoDeCarga, 0.0f)                          \
    F(int, dañoCargado, 0)                                 \
    F(ClipRef, sonidoCargaCompleta, {})                    \
    F(TemplateRef, vfxCargaCompleta, {})                   \
    F(int, damage, 0)                                      \
    F(float, fireRate, 0.0f)                               \
    F(float, range, 0.0f)                                  \
    F(int, magSize, 0)                                     \
    F(float, reloadTime, 0.0f)                             \
    F(float, meleeRange, 1.5f)                             \
    F(float, bulletForce, 50.0f)                           \
    F(bool, hasLimitedReserve, false)                      \
    R(int, reserveAmmoInicial, reserveAmmo, 0)             \
    F(bool, noAutoReload, false)                           \
    L(bool, municionInfinita, false)                       \
    F(TemplateRef, prefabBullet, {})                       \
    F(ClipList, sonidosImpacto, {})                        \
    F(float, impactoPitchMin, 0.95f)                       \
    F(float, impactoPitchMax, 1.05f)                       \
    F(bool, tieneSplashDamage, false)                      \
    F(int, splashDamage, 0)                                \
    F(float, splashRadius, 0.0f)                           \
    F(TemplateRef, splashVFXPrefab, {})                    \
    L(bool, esBalaCempasuchil, false)                      \
    L(TemplateRef, vfxMuerteEnemigoCempasuchil, {})        \
    L(TemplateRef, prefabBalaEspectro, {})                 \
    L(int, dañoBalaEspectro, 0)                            \
    L(int, dañoRequeridoParaEspectro, 75)                  \
    F(bool, tieneCongelamiento, false)                     \
    F(float, factorRalentizacion, 0.5f)                    \
    F(float, duracionRalentizacion, 2.0f)                  \
    F(int, disparosParaCongelarCompleto, 3)                \
    F(float, duracionCongelacionCompleta, 3.0f)            \
    F(float, ventanaTiempoCongelamiento, 1.5f)             \
    F(TemplateRef, vfxCongelamiento, {})                   \
    F(ClipRef, sonidoCongelamiento, {})                    \
    F(bool, tieneQuemadura, false)                         \
    F(int, dañoQuemaduraPorTick, 2)                        \
    F(float, intervaloQuemadura, 1.0f)                     \
    F(float, duracionQuemadura, 4.0f)                      \
    F(TemplateRef, vfxFuego, {})                           \
    F(ClipRef, sonidoQuemadura, {})                        \
    F(bool, tieneRebote, false)                            \
    F(float, radioBusquedaRebote, 6.0f)                    \
    F(int, dañoRebote, 10)                                 \
    F(float, velocidadRebote, 40.0f)                       \
    F(TemplateRef, vfxRebote, {})                          \
    F(ClipRef, sonidoRebote, {})                           \
    F(TemplateRef, muzzleFlashPrefab, {})                  \
    F(TemplateRef, hitEffectPrefab, {})                    \
    F(ClipList, fireSounds, {})                            \
    F(ClipRef, reloadSound, {})                            \
    L(ClipList, reloadVoiceLines, {})                      \
    L(bool, tieneWhizzSounds, false)                       \
    L(ClipList, whizzSounds, {})                           \
    F(bool, randomizarPitch, true)                         \
    F(float, pitchMin, 0.95f)                              \
    F(float, pitchMax, 1.05f)                              \
    F(TemplateRef, laserVisualPrefab, {})                  \
    F(float, laserRange, 500.0f)                           \
    F(float, laserDamagePerSecond, 20.0f)                  \
    F(float, laserTickRate, 0.1f)                          \
    F(float, laserHeatMax, 100.0f)                         \
    F(float, laserHeatPerSecond, 30.0f)                    \
    F(float, laserCooldownPerSecond, 20.0f)                \
    F(float, laserHeatResetThreshold, 0.15f)               \
    F(ClipRef, laserOverheatSound, {})                     \
    F(TemplateRef, laserOverheatVFX, {})                   \
    F(float, laserReserveConsumoPorSegundo, 1.0f)          \
    F(ClipRef, laserLoopSound, {})

struct Scrb_WeaponData {
    // What the editor references are held as.
    using TemplateRef = engine::Ref<engine::GameObject>;
    using ClipRef = engine::AudioClipPtr;
    using ClipList = std::vector<ClipRef>;
    using SpriteRef = engine::SpriteHandle;

    std::string weaponName;
    SpriteRef icon;  // no behaviour reads it
    float smoothAimingSpeed = 10;
    float aimingFov = 40;
    float defaultFov = 60;
    bool tieneRetrocesoCamara = false;
    // Per shot; for a beam, per second of firing.
    float fuerzaRetroceso = 4;
    bool esHibrida = false;
    SpriteRef crosshairSprite;   // shown for both profiles
    SpriteRef crosshairSprite2;  // no behaviour reads it

#define HUERTO_CAMPO_PRIMARIO(type, name, def) type name = def;
#define HUERTO_CAMPO_PRIMARIO_R(type, record, asset, def) type asset = def;
    HUERTO_PERFIL_DISPARO(HUERTO_CAMPO_PRIMARIO, HUERTO_CAMPO_PRIMARIO, HUERTO_CAMPO_PRIMARIO_R)
#undef HUERTO_CAMPO_PRIMARIO
#undef HUERTO_CAMPO_PRIMARIO_R

#define HUERTO_CAMPO_SECUNDARIO(type, name, def) type name##2 = def;
#define HUERTO_CAMPO_SECUNDARIO_R(type, record, asset, def) type asset##2 = def;
    HUERTO_PERFIL_DISPARO(HUERTO_CAMPO_SECUNDARIO, HUERTO_CAMPO_SECUNDARIO, HUERTO_CAMPO_SECUNDARIO_R)
#undef HUERTO_CAMPO_SECUNDARIO
#undef HUERTO_CAMPO_SECUNDARIO_R

    // Definition assets of this kind live in content/assets/weapons.
    static constexpr std::string_view kAssetKind = "weapons";
    // The JSON form of the asset: every field, templates by resource path, clips and sprites by name.
    static const engine::FieldTable<Scrb_WeaponData>& fieldTable();
};
