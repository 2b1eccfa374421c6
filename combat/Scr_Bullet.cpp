/*
 * Flies a bullet, finds what it strikes and applies the impact. Each frame update steers it toward
 * a target if it has one, then sweeps the path covered since the last frame; physics contacts are
 * a second way in. Both lead to ProcesarImpacto, where yaGolpeo lets the first one through. What
 * happens there depends on a rule table for the kinds of target, and ends with the bullet
 * destroyed. A bounce is a reconfigured copy, made before that. Freeze counts and query buffers
 * are static, so bullets share them.
 */
#include "combat/Scr_Bullet.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>

#include "combat/DisparoDeArma.h"
#include "combat/Scr_PlayerStats.h"
#include "data/EventosDeCombate.h"
#include "data/ITeamMember.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/static_reset.h"
#include "engine/core/time.h"
#include "engine/math/rotation.h"
#include "engine/net/net_object.h"
#include "engine/net/net_session.h"
#include "engine/physics/physics.h"

namespace {

const glm::vec3 kArriba(0.0f, 1.0f, 0.0f);
constexpr float kRadioBarrido = 0.05f;
constexpr float kDesplazamientoMinimo = 0.001f;
// Seconds before a bounce copy can hit, as it starts out at the body just struck.
constexpr float kArmadoRebote = 0.1f;
constexpr float kVidaRebote = 10.0f;
constexpr float kVidaTrasRedirigir = 2.0f;
constexpr float kGiroMaximoPorSegundo = 220.0f;  // degrees, at homing strength 1

const bool resetRegistered = engine::StaticReset::add([] {
    Scr_Bullet::contadorCongelamiento.clear();
    Scr_Bullet::ultimoImpactoCongelante.clear();
    Scr_Bullet::sphereCastBuffer.fill({});
    Scr_Bullet::overlapBuffer.fill(nullptr);
});

// Turns `desde` toward `hacia` (both unit vectors) by at most maxRadianes.
glm::vec3 GirarHacia(const glm::vec3& desde, const glm::vec3& hacia, float maxRadianes) {
    // Rounding can push the dot product of unit vectors just past 1, where acos gives NaN.
    const float coseno = std::clamp(glm::dot(desde, hacia), -1.0f, 1.0f);
    const float angulo = std::acos(coseno);
    if (angulo <= maxRadianes) return hacia;
    glm::vec3 eje = glm::cross(desde, hacia);
    if (glm::dot(eje, eje) < 1e-12f) {
        // Opposite directions: any axis across the flight will do.
        eje = glm::cross(desde, kArriba);
        // A vertical flight has no cross product with up, so the x axis takes its place.
        if (glm::dot(eje, eje) < 1e-12f) eje = glm::cross(desde, glm::vec3(1, 0, 0));
    }
    return glm::normalize(glm::angleAxis(maxRadianes, glm::normalize(eje)) * desde);
}

engine::Transform* RaizDe(engine::Transform* t) { return t ? &t->root() : nullptr; }

// What an impact does to each kind of target found on what the bullet struck.
struct ReglaDeImpacto {
    bool respetaLado = false;     // one of the bullet's side stops it with no effect
    bool contactoPropio = false;  // takes the base damage in its own bullet contact
    bool dañoDirecto = false;     // the bullet hands it its damage
    bool personaje = false;       // the impact effect is the explosion, never the splash effect
    bool quemadura = false;
    bool congelamiento = false;
    bool cempasuchil = false;  // counts towards the source weapon's spectral magazine
    bool acierto = false;      // the owner's hit-streak sound; any other hit ends the streak
    bool objetivo = false;     // the direct target: spared by the splash, start of a bounce
};

using T = TipoAtacable;
// Flags left unset stay false, and a kind without a flag is passed over wherever that flag is
// asked for. A player, for one, lacks respetaLado, so a bullet of the player's own side goes on
// through the impact steps, and lacks acierto, so hitting just a player ends the streak.
constexpr std::array<ReglaDeImpacto, kTiposAtacables> kReglas = [] {
    std::array<ReglaDeImpacto, kTiposAtacables> r{};
    auto& npc = r[std::size_t(T::NpcBasico)];
    npc.respetaLado = npc.contactoPropio = npc.personaje = npc.quemadura = npc.congelamiento =
        npc.cempasuchil = npc.acierto = npc.objetivo = true;
    r[std::size_t(T::NpcCerebro)] = npc;
    auto& planta = r[std::size_t(T::Planta)];
    planta.respetaLado = planta.dañoDirecto = planta.personaje = planta.quemadura = planta.acierto =
        planta.objetivo = true;
    auto& jugador = r[std::size_t(T::Jugador)];
    jugador.contactoPropio = jugador.quemadura = jugador.congelamiento = jugador.objetivo = true;
    auto& salud = r[std::size_t(T::Salud)];
    salud.dañoDirecto = salud.personaje = salud.objetivo = true;
    // Structures take a bullet's splash only; a decoration counts the hit on its own step.
    return r;
}();

// The order settles which kind wins when an object has several: one found as both T::NpcBasico and
// T::Salud counts as the NPC for the bounce and the splash.
constexpr std::array<T, kTiposAtacables> kEnOrden = {T::NpcBasico, T::NpcCerebro, T::Planta,    T::Jugador,
                                                     T::Salud,     T::Estructura, T::Decoracion};

// The first kind found whose rule has the flag, in the kinds' order.
IAtacable* PrimeroCon(const AtacablesEnPadres& hallados, bool ReglaDeImpacto::*regla) {
    for (T t : kEnOrden)
        if (kReglas[std::size_t(t)].*regla)
            if (IAtacable* a = hallados.de(t)) return a;
    return nullptr;
}

// What the splash hurts, of another side and not the direct target, once per collider in the sphere.
constexpr std::array<T, 3> kHeridosPorArea = {T::NpcBasico, T::Planta, T::Estructura};
// What a bounce looks for.
constexpr std::array<T, 3> kBlancosDeRebote = {T::NpcBasico, T::NpcCerebro, T::Jugador};

bool Activo(engine::Transform* t) { return t && t->gameObject().activeInHierarchy(); }

}  // namespace

// ---- lifecycle --------------------------------------------------------------------------------------

void Scr_Bullet::awake() { rb = getComponent<engine::RigidBody>(); }

void Scr_Bullet::start() {
    posicionAnterior = transform().position();
    // The shooter's own body neither stops nor touches the bullet's body on its way out.
    if (engine::Collider* propio = getComponent<engine::Collider>())
        engine::Physics::ignoreCollisions(*propio, collidersAIgnorar);
}

// Checked by both ways of detecting a hit. A bounce copy passes once its arming time is reached.
bool Scr_Bullet::PuedeGolpear() const {
    if (copiaPasiva) return false;
    return !esClonRebote || engine::Time::time() >= tiempoActivacionColision;
}

// True for the first caller and false afterwards. One bullet can reach the same character by the
// sweep and by a physics contact, and this claim lets the base damage be taken once.
bool Scr_Bullet::ReclamarDañoBase() {
    if (dañoBaseReclamado_ || copiaPasiva) return false;
    dañoBaseReclamado_ = true;
    return true;
}

void Scr_Bullet::DestruirRebote() { engine::destroy(gameObject()); }

void Scr_Bullet::AsignarDueño(const engine::GameObject& tirador, Scr_PlayerStats* stats) {
    if (const ITeamMember* equipo = tirador.getComponentInParent<ITeamMember>())
        ownerClass = equipo->GetTeamClass();
    if (stats) ownerStats = stats;
}

// Bullets that struck something have yaGolpeo set before they are consumed, so this leaves their
// streak to ProcesarImpacto.
void Scr_Bullet::onDestroy() {
    // A bullet that ends without hitting anything is a miss: it ends the owner's hit streak.
    if (!yaGolpeo && !esBalaDeRed)
        if (Scr_PlayerStats* stats = ownerStats.get()) stats->hitStreakCount = 0;
}

void Scr_Bullet::update() {
    if (yaGolpeo || copiaPasiva) return;
    if (esClonRebote) RevisarObjetivoRebote();
    if (magnetismo > 0 && magnetTarget && rb) AplicarMagnetismo();

    const glm::vec3 posicion = transform().position();
    const glm::vec3 recorrido = posicion - posicionAnterior;
    const float distancia = glm::length(recorrido);
    // At 100 units per second and 0.02 seconds a frame, the bullet jumps 2 units; sweeping between
    // the two points finds a thin target in between.
    if (PuedeGolpear() && distancia > kDesplazamientoMinimo)
        DetectarYProcesarImpacto(recorrido / distancia, distancia);
    // Read again because the sweep may have moved the bullet. It advances even while the bullet
    // cannot hit, so the first sweep after arming does not reach back to the launch point.
    posicionAnterior = transform().position();
}

// ---- detection --------------------------------------------------------------------------------------

void Scr_Bullet::DetectarYProcesarImpacto(const glm::vec3& direccion, float distancia) {
    // What ProcesarHits passes over is filtered out of the cast too, so the buffer holds only candidates.
    auto candidato = [this](const engine::Collider& c) {
        return &c.gameObject() != &gameObject() && !EsColliderIgnorado(c) &&
               !c.gameObject().getComponent<Scr_Bullet>();
    };
    const int n = engine::Physics::sphereCastNonAlloc(posicionAnterior, kRadioBarrido, direccion,
                                                      sphereCastBuffer, distancia, capasDeteccion,
                                                      engine::QueryTriggerInteraction::Ignore, candidato);
    if (n <= 0) return;
    // A full buffer may have cut off the nearest hit, so the cast is repeated without a limit.
    if (n < kTamañoBuffer) {
        ProcesarHits(std::span<engine::RaycastHit>(sphereCastBuffer.data(), std::size_t(n)));
        return;
    }
    std::vector<engine::RaycastHit> todos =
        engine::Physics::sphereCastAll(posicionAnterior, kRadioBarrido, direccion, distancia, capasDeteccion,
                                       engine::QueryTriggerInteraction::Ignore, candidato);
    ProcesarHits(todos);
}

void Scr_Bullet::ProcesarHits(std::span<engine::RaycastHit> hits) {
    // The first hit left after the checks is the one that counts, so the nearest has to come
    // first.
    std::sort(hits.begin(), hits.end(), comparadorDistancia);
    for (const engine::RaycastHit& hit : hits) {
        engine::Collider* c = hit.collider.get();
        if (!c || &c->gameObject() == &gameObject() || EsColliderIgnorado(*c)) continue;
        if (c->gameObject().getComponent<Scr_Bullet>()) continue;
        const glm::vec3 normal = hit.normal;
        // The effects, the splash and the bounce all start from the bullet's position, so it is
        // placed at the hit first.
        transform().setPosition(hit.point);
        ProcesarImpacto(*c, normal, true);
        return;
    }
}

bool Scr_Bullet::EsColliderIgnorado(const engine::Collider& collider) const {
    return std::any_of(collidersAIgnorar.begin(), collidersAIgnorar.end(),
                       [&](const engine::Ref<engine::Collider>& c) { return c.get() == &collider; });
}

void Scr_Bullet::onCollisionEnter(const engine::Collision& collision) {
    engine::Collider* otro = collision.collider.get();
    if (yaGolpeo || !otro || !PuedeGolpear()) return;
    if (otro->gameObject().getComponent<Scr_Bullet>() || EsColliderIgnorado(*otro)) return;
    // The contact comes from the physics engine, which does not know capasDeteccion; without this
    // the two ways would hit different layers.
    if (!engine::LayerMask::contains(capasDeteccion, otro->gameObject().layer)) return;
    const glm::vec3 normal = collision.contactCount > 0 ? collision.contacts[0].normal : glm::vec3(0.0f);
    ProcesarImpacto(*otro, normal, false);
}

// ---- impact -----------------------------------------------------------------------------------------

void Scr_Bullet::ProcesarImpacto(engine::Collider& collider, const glm::vec3& normal, bool delBarrido) {
    if (yaGolpeo) return;
    // Set before anything else, so a contact or sweep arriving during the steps below finds the
    // bullet spent.
    yaGolpeo = true;
    if (!esBalaDeRed) ReproducirSonidoImpacto();

    engine::GameObject& objeto = collider.gameObject();
    const AtacablesEnPadres hallados(objeto);
    // The side test comes before all damage. A match on one kind that respects sides consumes the
    // bullet, even if the object has other kinds too, so no damage, visual effect or bounce
    // follows.
    for (T t : kEnOrden)
        if (IAtacable* a = hallados.de(t);
            a && kReglas[std::size_t(t)].respetaLado && a->GetTeamClass() == ownerClass) {
            Consumir();
            return;
        }
    // A character found by the sweep may see no contact of its own: hand it the bullet as a contact would.
    if (delBarrido)
        if (IAtacable* personaje = PrimeroCon(hallados, &ReglaDeImpacto::contactoPropio))
            personaje->RecibirImpactoDeBala(*this);
    if (IAtacable* deco = hallados.de(T::Decoracion); deco && !esBalaDeRed)
        deco->RecibirAtaque(1, {OrigenDeDaño::Bala, true, {}});

    // Null for a wall or a lone structure: the splash then spares nobody and no bounce is made.
    IAtacable* directo = PrimeroCon(hallados, &ReglaDeImpacto::objetivo);
    engine::Transform* objetivo = directo ? directo->ObtenerTransform() : nullptr;

    // The splash effect is for local bullets that hit no character and have one assigned. A wall
    // gets it, a plant gets the explosion, and a networked bullet shows the explosion on both.
    const TemplateRef& efecto =
        !esBalaDeRed && !PrimeroCon(hallados, &ReglaDeImpacto::personaje) && splashVFXPrefab
            ? splashVFXPrefab
            : explosionPrefab;
    if (engine::GameObject* plantilla = efecto.get())
        engine::instantiate(*plantilla, transform().position(), engine::lookRotation(normal, kArriba));

    if ((objeto.compareTag("NPC") || objeto.compareTag("Estructura")) && ownerStats && !esBalaDeRed)
        EventosDeCombate::OnDañoInfligido.raise(damage);

    // Every kind with the flag is damaged here, not just the first. NPCs and players lack it
    // because they take the base damage through contactoPropio.
    for (T t : kEnOrden)
        if (IAtacable* a = hallados.de(t); a && kReglas[std::size_t(t)].dañoDirecto)
            a->RecibirAtaque(damage, {OrigenDeDaño::Bala, true, {}});
    if (esBalaCempasuchil && !esBalaEspectral && reporteDeImpacto &&
        PrimeroCon(hallados, &ReglaDeImpacto::cempasuchil))
        reporteDeImpacto(damage);
    if (tieneQuemadura)
        if (IAtacable* quemado = PrimeroCon(hallados, &ReglaDeImpacto::quemadura)) ManejarQuemadura(*quemado);
    if (tieneCongelamiento)
        if (IAtacable* helado = PrimeroCon(hallados, &ReglaDeImpacto::congelamiento))
            ManejarCongelamiento(*helado);
    if (tieneSplashDamage) AplicarSplashDamage(objetivo);
    if (engine::RigidBody* body = rb.get()) body->velocity = glm::vec3(0.0f);

    if (Scr_PlayerStats* stats = ownerStats.get(); stats && !esBalaDeRed) {
        if (PrimeroCon(hallados, &ReglaDeImpacto::acierto))
            stats->PlayEnemyHitSound();
        else
            stats->hitStreakCount = 0;
    }
    // Comes last because the copy is made from this bullet, which must still exist.
    if (tieneRebote && objetivo) ManejarRebote(objetivo);
    Consumir();
}

void Scr_Bullet::AlMatarObjetivo(const glm::vec3& posicion) {
    if (esBalaCempasuchil)
        if (engine::GameObject* vfx = vfxMuerteEnemigoCempasuchil.get())
            engine::instantiate(*vfx, posicion, glm::quat(1, 0, 0, 0));
}

void Scr_Bullet::Consumir() { engine::destroy(gameObject()); }

void Scr_Bullet::ReproducirSonidoImpacto() {
    if (sonidosImpacto.empty()) return;
    const engine::AudioClipPtr& clip =
        sonidosImpacto[static_cast<std::size_t>(engine::Random::range(0, int(sonidosImpacto.size())))];
    if (!clip) return;
    // The clip plays on an object of its own, since the bullet is destroyed at the end of the
    // impact and would cut it off.
    engine::GameObject& emisor = engine::GameObject::create("SonidoImpactoBala");
    emisor.transform().setPosition(transform().position());
    engine::AudioSource& fuente = emisor.addComponent<engine::AudioSource>();
    fuente.clip = clip;
    fuente.pitch = engine::Random::range(impactoPitchMin, impactoPitchMax);
    fuente.spatialBlend = 1.0f;
    fuente.outputMixerGroup = mixerGroupImpacto;
    fuente.play();
    // Pitch changes the playing time: a clip of 1.2 seconds at pitch 1.5 lasts 0.8. The floor of
    // 0.01 rules out a division by zero.
    engine::destroy(emisor, clip->length / std::max(fuente.pitch, 0.01f));
}

void Scr_Bullet::ManejarQuemadura(IAtacable& objetivo) {
    objetivo.AplicarQuemadura(dañoQuemaduraPorTick, intervaloQuemadura, duracionQuemadura);
    if (esBalaDeRed) return;
    const glm::vec3 aqui = transform().position();
    if (engine::GameObject* vfx = vfxFuego.get()) engine::instantiate(*vfx, aqui, glm::quat(1, 0, 0, 0));
    if (sonidoQuemadura) engine::AudioSource::playClipAtPoint(sonidoQuemadura, aqui);
}

// Counts freezing hits per target across all bullets. With disparosParaCongelarCompleto at 3, the
// first two hits slow the target, the third freezes it and the count returns to 0. A pause longer
// than the window also starts it over.
void Scr_Bullet::ManejarCongelamiento(IAtacable& blanco) {
    engine::Transform* objetivo = blanco.ObtenerTransform();
    const float ahora = engine::Time::time();

    // Forget targets that are gone or whose window has passed: their next hit starts the count again anyway.
    for (auto it = ultimoImpactoCongelante.begin(); it != ultimoImpactoCongelante.end();) {
        if (!it->second.objetivo || ahora - it->second.tiempo > it->second.ventana) {
            contadorCongelamiento.erase(it->first);
            it = ultimoImpactoCongelante.erase(it);
        } else {
            ++it;
        }
    }

    const engine::ObjectId id = objetivo->gameObject().id();
    // This bullet's window can be shorter than the stored one: with 5 stored, 2 here and 3 seconds
    // gone, the entry survives the clean-up but the count still restarts.
    if (auto it = ultimoImpactoCongelante.find(id);
        it != ultimoImpactoCongelante.end() && ahora - it->second.tiempo > ventanaTiempoCongelamiento)
        contadorCongelamiento[id] = 0;
    // Written after the comparison above, which needs the time of the previous hit.
    ultimoImpactoCongelante[id] = ImpactoCongelante{ahora, ventanaTiempoCongelamiento, objetivo};
    const auto cuenta = contadorCongelamiento.find(id);
    int n = cuenta != contadorCongelamiento.end() ? cuenta->second + 1 : 1;

    if (!esBalaDeRed) {
        const glm::vec3 aqui = transform().position();
        if (engine::GameObject* vfx = vfxCongelamiento.get())
            engine::instantiate(*vfx, aqui, glm::quat(1, 0, 0, 0));
        if (sonidoCongelamiento) engine::AudioSource::playClipAtPoint(sonidoCongelamiento, aqui);
    }

    // The test is not for equality because another bullet with a higher threshold may have left a
    // larger count.
    if (n >= disparosParaCongelarCompleto) {
        blanco.Freeze(duracionCongelacionCompleta);
        n = 0;
    } else {
        blanco.Ralentizar(factorRalentizacion, duracionRalentizacion);
    }
    contadorCongelamiento[id] = n;
}

void Scr_Bullet::AplicarSplashDamage(engine::Transform* objetivoDirecto) {
    const glm::vec3 aqui = transform().position();
    const int n = engine::Physics::overlapSphereNonAlloc(aqui, splashRadius, overlapBuffer, capasDeteccion,
                                                         engine::QueryTriggerInteraction::Ignore);
    // As with the sweep, a full buffer may be missing targets, so the query is repeated without a
    // limit.
    if (n < kTamañoBuffer) {
        AplicarDañoSplashANpcs(
            std::span<engine::Collider* const>(overlapBuffer.data(), std::size_t(std::max(n, 0))),
            objetivoDirecto);
        return;
    }
    const std::vector<engine::Collider*> todos = engine::Physics::overlapSphere(
        aqui, splashRadius, capasDeteccion, engine::QueryTriggerInteraction::Ignore);
    AplicarDañoSplashANpcs(todos, objetivoDirecto);
}

void Scr_Bullet::AplicarDañoSplashANpcs(std::span<engine::Collider* const> colliders,
                                        engine::Transform* objetivoDirecto) {
    // A target with several colliders in the sphere is hit once per collider.
    for (engine::Collider* c : colliders) {
        if (!c) continue;
        const AtacablesEnPadres hallados(c->gameObject());
        for (T t : kHeridosPorArea) {
            IAtacable* a = hallados.de(t);
            if (!a || a->GetTeamClass() == ownerClass || a->ObtenerTransform() == objetivoDirecto) continue;
            a->RecibirAtaque(splashDamage, {OrigenDeDaño::Area, true, {}});
            if (!esBalaDeRed) EventosDeCombate::OnDañoInfligido.raise(splashDamage);
        }
        // A networked splash also reaches generic health components, whatever their side, the one hit
        // directly included.
        if (esBalaDeRed)
            if (IAtacable* salud = hallados.de(T::Salud))
                salud->RecibirAtaque(splashDamage, {OrigenDeDaño::Area, true, {}});
    }
}

// ---- bounce -----------------------------------------------------------------------------------------

void Scr_Bullet::ManejarRebote(engine::Transform* objetivo) {
    // The search leaves out the target just hit. If it finds nobody, the copy flies an arc back to
    // that same target.
    engine::Transform* siguiente = BuscarEnemigoCercano(objetivo);
    const bool boomerang = siguiente == nullptr;
    engine::Transform& t = transform();
    engine::GameObject& copia = engine::instantiate(gameObject(), t.position(), t.rotation());
    if (Scr_Bullet* rebote = copia.getComponent<Scr_Bullet>()) {
        rebote->ownerClass = ownerClass;
        rebote->ownerStats = ownerStats;
        rebote->ConfigurarComoRebote(boomerang ? objetivo : siguiente, objetivo, dañoRebote, velocidadRebote,
                                     collidersAIgnorar, boomerang);
    }
    // A copy of a networked bullet is shown everywhere; one whose object is not a registered spawnable
    // stays a plain object on the server.
    if (esBalaDeRed && copia.getComponent<engine::net::NetObject>())
        if (engine::net::NetSession* sesion = engine::net::NetSession::find(); sesion && sesion->isServer())
            sesion->spawn(copia);
    const glm::vec3 aqui = t.position();
    if (engine::GameObject* vfx = vfxRebote.get()) engine::instantiate(*vfx, aqui, glm::quat(1, 0, 0, 0));
    if (sonidoRebote) engine::AudioSource::playClipAtPoint(sonidoRebote, aqui);
}

// Returns the nearest target of another side within radioBusquedaRebote, or null. Distance is
// measured to the target's transform, not to the collider that was found.
engine::Transform* Scr_Bullet::BuscarEnemigoCercano(engine::Transform* excluir) {
    const glm::vec3 aqui = transform().position();
    const int n = engine::Physics::overlapSphereNonAlloc(
        aqui, radioBusquedaRebote, overlapBuffer, capasDeteccion, engine::QueryTriggerInteraction::Ignore);
    std::vector<engine::Collider*> todos;
    std::span<engine::Collider* const> colliders(overlapBuffer.data(), std::size_t(std::max(n, 0)));
    if (n >= kTamañoBuffer) {
        todos = engine::Physics::overlapSphere(aqui, radioBusquedaRebote, capasDeteccion,
                                               engine::QueryTriggerInteraction::Ignore);
        colliders = todos;
    }

    // Compared by root, so another part of the excluded character is not picked either. A null
    // excluir leaves nobody out.
    engine::Transform* raizExcluida = RaizDe(excluir);
    engine::Transform* mejor = nullptr;
    float mejorDistancia = std::numeric_limits<float>::infinity();
    for (engine::Collider* c : colliders) {
        if (!c) continue;
        IAtacable* blanco = AtacablesEnPadres(c->gameObject()).primero(kBlancosDeRebote);
        if (!blanco) continue;
        engine::Transform* candidato = blanco->ObtenerTransform();
        const NPC_Class lado = blanco->GetTeamClass();
        if (!candidato || (raizExcluida && &candidato->root() == raizExcluida) || lado == ownerClass)
            continue;
        const float d = glm::distance(candidato->position(), aqui);
        if (d < mejorDistancia) {
            mejorDistancia = d;
            mejor = candidato;
        }
    }
    return mejor;
}

// Turns a fresh copy into a homing bounce. It resets the hit state, aims at nuevoObjetivo and
// launches, straight or in an arc when boomerang is set. Without a body or target the settings are
// made but the bullet is not launched.
void Scr_Bullet::ConfigurarComoRebote(engine::Transform* nuevoObjetivo, engine::Transform* objetivoOriginal,
                                      int nuevoDaño, float velocidad,
                                      const std::vector<engine::Ref<engine::Collider>>& colliders,
                                      bool boomerang) {
    // The source bullet was already spent when it was copied, and a copy with that state would not
    // hit.
    yaGolpeo = false;
    dañoBaseReclamado_ = false;  // a copy is a bullet of its own
    collidersAIgnorar = colliders;
    // Starts the copy's first sweep here instead of at the point from which the source bullet last
    // swept.
    posicionAnterior = transform().position();
    damage = nuevoDaño;
    tieneRebote = false;

    // Both ways of detecting a hit go by this mask, so objects in other layers register no hit on
    // the copy.
    capasDeteccion = engine::LayerMask::getMask({"Player", "NPC"});
    esClonRebote = true;
    objetivoOriginalRebote = objetivoOriginal;
    tiempoActivacionColision = engine::Time::time() + kArmadoRebote;
    velocidadReboteActual = velocidad;
    // An upper limit on the copy's life. A redirection can schedule an earlier end but does not
    // cancel this one.
    engine::destroy(gameObject(), esBalaDeRed ? kVidaReboteEnRed : kVidaRebote);

    magnetTarget = nuevoObjetivo;
    magnetismo = 1;
    alturaMagnetismo = 1;

    engine::RigidBody* body = rb.get();
    if (!body || !nuevoObjetivo) return;
    const glm::vec3 destino = nuevoObjetivo->position();
    const glm::vec3 direccion =
        boomerang ? DireccionArco(destino) : DisparoDeArma::DireccionHacia(transform().position(), destino);
    body->velocity = direccion * velocidad;
    Orientar(direccion);
}

// Mixes a quarter of the direct heading with a full sideways one. A target along (0, 0, 1) gives a
// sideways (-1, 0, 0) and a launch of about (-0.97, 0, 0.24), some 76 degrees off, and homing then
// bends the path toward the target.
glm::vec3 Scr_Bullet::DireccionArco(const glm::vec3& objetivo) const {
    const glm::vec3 d = DisparoDeArma::DireccionHacia(transform().position(), objetivo);
    const glm::vec3 lado = DisparoDeArma::DireccionHacia(glm::vec3(0.0f), glm::vec3(-d.z, 0.0f, d.x));
    return DisparoDeArma::DireccionHacia(glm::vec3(0.0f), 0.25f * d + lado);
}

void Scr_Bullet::Orientar(const glm::vec3& direccion) {
    transform().setRotation(DisparoDeArma::RotacionDeBala(direccion));
}

// Runs each frame for a bounce copy and does nothing while its target is active. Otherwise it
// tries another enemy, then the original target, and failing both leaves the copy without homing.
void Scr_Bullet::RevisarObjetivoRebote() {
    if (Activo(magnetTarget.get())) return;
    if (engine::Transform* nuevo = BuscarEnemigoCercano(objetivoOriginalRebote.get())) {
        magnetTarget = nuevo;
        // The pending end is cancelled first, so the 2 seconds count from the latest redirection.
        cancelInvoke("DestruirRebote");
        invoke("DestruirRebote", kVidaTrasRedirigir, [this] { DestruirRebote(); });
        return;
    }
    engine::Transform* original = objetivoOriginalRebote.get();
    if (!Activo(original)) {
        // With no target the homing stops, but the search runs again next frame.
        magnetTarget = nullptr;
        return;
    }
    // Going back to the original relaunches the copy in an arc; a new enemy is left to the homing
    // alone.
    magnetTarget = original;
    if (engine::RigidBody* body = rb.get()) {
        const glm::vec3 direccion = DireccionArco(original->position());
        body->velocity = direccion * velocidadReboteActual;
        Orientar(direccion);
    }
    cancelInvoke("DestruirRebote");
    invoke("DestruirRebote", kVidaTrasRedirigir, [this] { DestruirRebote(); });
}

// ---- homing -----------------------------------------------------------------------------------------

void Scr_Bullet::AplicarMagnetismo() {
    engine::RigidBody* body = rb.get();
    engine::Transform* objetivo = magnetTarget.get();
    if (!body || !objetivo) return;
    const float rapidez = glm::length(body->velocity);
    // Too slow to have a usable heading, and the division by rapidez below needs more than zero.
    if (rapidez < 0.01f) return;
    const glm::vec3 deseada = DisparoDeArma::DireccionHacia(
        transform().position(), objetivo->position() + kArriba * alturaMagnetismo);
    if (deseada == glm::vec3(0.0f)) return;
    // At strength 1 and 0.02 seconds a frame, the limit is 4.4 degrees.
    const float maxRadianes = glm::radians(magnetismo * kGiroMaximoPorSegundo * engine::Time::deltaTime());
    const glm::vec3 nueva = GirarHacia(body->velocity / rapidez, deseada, maxRadianes);
    // Steering changes the heading alone; the speed is put back as it was.
    body->velocity = nueva * rapidez;
    Orientar(nueva);
}
