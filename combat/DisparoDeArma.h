#pragma once
// The steps of a weapon shot that every shooter shares (the single-player and the networked weapons):
// the aim through the centre of the view, the bullet's pose and launch, and the settings a firing profile
// hands to its bullets. Each takes the origin and direction it is given.
#include <array>
#include <cstddef>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "data/IAtacable.h"
#include "data/ITeamMember.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine {
class AudioSource;
class Camera;
class Collider;
}  // namespace engine

class DisparoDeArma {
public:
    DisparoDeArma() = delete;

    // How far the centre-of-view ray of a shot reaches.
    static constexpr float kDistanciaRayoCentral = 500.0f;
    static constexpr float kVidaBala = 4.0f;
    static constexpr float kVidaMuzzleFlash = 1.0f;

    // Looks along the flight with world up, then a quarter turn about the local X axis, so a bullet
    // template's up axis points along the flight.
    static glm::quat RotacionDeBala(const glm::vec3& direccion);
    // Unit vector from origen to punto; zero when they are 1e-5 or less apart.
    static glm::vec3 DireccionHacia(const glm::vec3& origen, const glm::vec3& punto);
    // The first hit of the ray through the centre of the camera's view within distanciaRayo (default ray
    // layers, the wielder's own body skipped), else the ray's point at distanciaSinImpacto.
    static glm::vec3 PuntoDeMiraCentral(const engine::Camera& camara, float distanciaRayo,
                                        float distanciaSinImpacto,
                                        const engine::Transform* portador = nullptr);
    // The colliders on the object and its parents: a shooter never hits itself.
    static std::vector<engine::Ref<engine::Collider>> CollidersPropios(const engine::GameObject& objeto);
    // The side of the first team member among the object's parents, or null.
    static ITeamMember* EquipoEnPadres(const engine::GameObject& objeto);

    // Which target a struck collider's tag names, for the attacks that go by tag (melee, beam): the kind
    // of that tag, looked for on the collider's own object or among its parents. Only hurting rules
    // compare sides and show a damage number; the others just land (a decoration counts the hit).
    struct ReglaPorEtiqueta {
        const char* etiqueta;
        TipoAtacable tipo;
        bool enPadres;
        bool hiere;
        bool respetaCaidos;  // a downed player is not hit
    };
    // The target the first rule of the collider's tag names, or null; null too for one of the owner's side
    // (no side check without an owner) and, where the rule says so, for a downed one.
    template <std::size_t N>
    static IAtacable* ObjetivoPorEtiqueta(const std::array<ReglaPorEtiqueta, N>& reglas,
                                          const engine::GameObject& objeto, const ITeamMember* dueño,
                                          const ReglaPorEtiqueta** regla) {
        for (const ReglaPorEtiqueta& r : reglas) {
            if (!objeto.compareTag(r.etiqueta)) continue;
            IAtacable* a =
                r.enPadres ? AtacablesEnPadres(objeto).de(r.tipo) : AtacableEnObjeto(objeto, r.tipo);
            if (!a || (r.hiere && dueño && dueño->GetTeamClass() == a->GetTeamClass()) ||
                (r.respetaCaidos && !a->EstaVivo()))
                return nullptr;
            *regla = &r;
            return a;
        }
        return nullptr;
    }

    // Instantiates the bullet at origen facing the flight, makes the bullets' layer ignore itself, sets
    // its body's velocity to direccion x velocidad and destroys it after `vida` seconds.
    static engine::GameObject& LanzarBala(const engine::GameObject& plantilla, const glm::vec3& origen,
                                          const glm::vec3& direccion, float velocidad, float vida);

    // The effect settings a profile gives its bullets: splash, freeze, burn, bounce and impact sounds.
    // Any profile record with those field names will do.
    template <class Bala, class Perfil>
    static void ConfigurarEfectos(Bala& bala, const Perfil& p) {
        bala.tieneSplashDamage = p.tieneSplashDamage;
        bala.splashDamage = p.splashDamage;
        bala.splashRadius = p.splashRadius;
        bala.splashVFXPrefab = p.splashVFXPrefab;
        bala.tieneCongelamiento = p.tieneCongelamiento;
        bala.factorRalentizacion = p.factorRalentizacion;
        bala.duracionRalentizacion = p.duracionRalentizacion;
        bala.disparosParaCongelarCompleto = p.disparosParaCongelarCompleto;
        bala.duracionCongelacionCompleta = p.duracionCongelacionCompleta;
        bala.ventanaTiempoCongelamiento = p.ventanaTiempoCongelamiento;
        bala.vfxCongelamiento = p.vfxCongelamiento;
        bala.sonidoCongelamiento = p.sonidoCongelamiento;
        bala.tieneQuemadura = p.tieneQuemadura;
        bala.dañoQuemaduraPorTick = p.dañoQuemaduraPorTick;
        bala.intervaloQuemadura = p.intervaloQuemadura;
        bala.duracionQuemadura = p.duracionQuemadura;
        bala.vfxFuego = p.vfxFuego;
        bala.sonidoQuemadura = p.sonidoQuemadura;
        bala.tieneRebote = p.tieneRebote;
        bala.radioBusquedaRebote = p.radioBusquedaRebote;
        bala.dañoRebote = p.dañoRebote;
        bala.velocidadRebote = p.velocidadRebote;
        bala.vfxRebote = p.vfxRebote;
        bala.sonidoRebote = p.sonidoRebote;
        bala.sonidosImpacto = p.sonidosImpacto;
        bala.impactoPitchMin = p.impactoPitchMin;
        bala.impactoPitchMax = p.impactoPitchMax;
    }

    // Instantiates the flash at the muzzle, turned along the shot, as its child; gone after 1 s.
    static void MuzzleFlash(const engine::GameObject& plantilla, engine::Transform& boca,
                            const glm::vec3& direccion);
    // The same, turned as the muzzle itself is.
    static void MuzzleFlash(const engine::GameObject& plantilla, engine::Transform& boca);
    // One clip drawn uniformly, pitch drawn in [pitchMin, pitchMax] when asked and restored afterwards.
    // An empty entry plays nothing.
    static void SonidoDeDisparo(engine::AudioSource& fuente, const std::vector<engine::AudioClipPtr>& clips,
                                bool randomizarPitch, float pitchMin, float pitchMax);
};
