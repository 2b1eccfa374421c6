#include "combat/Scr_Bullet.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>

#include "ai/Scr_BasicNPC.h"
#include "ai/Scr_NpcBrain.h"
#include "ai/Scr_Plant.h"
#include "combat/DisparoDeArma.h"
#include "combat/Health.h"
#include "combat/Scr_PlayerStats.h"
#include "combat/Scr_PlayerUI.h"
#include "combat/Scr_WeaponController.h"
#include "data/IEstructuraAtacable.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/static_reset.h"
#include "engine/core/time.h"
#include "engine/math/rotation.h"
#include "engine/physics/physics.h"
#include "match/Scr_Decorations.h"

namespace {

const glm::vec3 kArriba(0.0f, 1.0f, 0.0f);
constexpr float kRadioBarrido = 0.05f;
constexpr float kDesplazamientoMinimo = 0.001f;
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
    const float coseno = std::clamp(glm::dot(desde, hacia), -1.0f, 1.0f);
    const float angulo = std::acos(coseno);
    if (angulo <= maxRadianes) return hacia;
    glm::vec3 eje = glm::cross(desde, hacia);
    if (glm::dot(eje, eje) < 1e-12f) {
        // Opposite directions: any axis across the flight will do.
        eje = glm::cross(desde, kArriba);
        if (glm::dot(eje, eje) < 1e-12f) eje = glm::cross(desde, glm::vec3(1, 0, 0));
    }
    return glm::normalize(glm::angleAxis(maxRadianes, glm::normalize(eje)) * desde);
}

engine::Transform* RaizDe(engine::Transform* t) { return t ? &t->root() : nullptr; }

bool Activo(engine::Transform* t) { return t && t->gameObject().activeInHierarchy(); }

}  // namespace

// ---- lifecycle --------------------------------------------------------------------------------------

void Scr_Bullet::awake() {
    // The live HUD without a scene-wide search: bullets are created many times a second.
    playerUI = Scr_PlayerUI::Instance();
    rb = getComponent<engine::RigidBody>();
}

void Scr_Bullet::start() {
    posicionAnterior = transform().position();
    // The shooter's own body neither stops nor touches the bullet's body on its way out.
    if (engine::Collider* propio = getComponent<engine::Collider>())
        engine::Physics::ignoreCollisions(*propio, collidersAIgnorar);
}

bool Scr_Bullet::PuedeGolpear() const {
    return !esClonRebote || engine::Time::time() >= tiempoActivacionColision;
}

bool Scr_Bullet::ReclamarDañoBase() {
    if (dañoBaseReclamado_) return false;
    dañoBaseReclamado_ = true;
    return true;
}

void Scr_Bullet::DestruirRebote() { engine::destroy(gameObject()); }

void Scr_Bullet::onDestroy() {
    // A bullet that ends without hitting anything is a miss: it ends the owner's hit streak.
    if (!yaGolpeo)
        if (Scr_PlayerStats* stats = ownerStats.get()) stats->hitStreakCount = 0;
}

void Scr_Bullet::update() {
    if (yaGolpeo) return;
    if (esClonRebote) RevisarObjetivoRebote();
    if (magnetismo > 0 && magnetTarget && rb) AplicarMagnetismo();

    const glm::vec3 posicion = transform().position();
    const glm::vec3 recorrido = posicion - posicionAnterior;
    const float distancia = glm::length(recorrido);
    if (PuedeGolpear() && distancia > kDesplazamientoMinimo)
        DetectarYProcesarImpacto(recorrido / distancia, distancia);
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
    std::sort(hits.begin(), hits.end(), comparadorDistancia);
    for (const engine::RaycastHit& hit : hits) {
        engine::Collider* c = hit.collider.get();
        if (!c || &c->gameObject() == &gameObject() || EsColliderIgnorado(*c)) continue;
        if (c->gameObject().getComponent<Scr_Bullet>()) continue;
        const glm::vec3 normal = hit.normal;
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
    if (!engine::LayerMask::contains(capasDeteccion, otro->gameObject().layer)) return;
    const glm::vec3 normal = collision.contactCount > 0 ? collision.contacts[0].normal : glm::vec3(0.0f);
    ProcesarImpacto(*otro, normal, false);
}

// ---- impact -----------------------------------------------------------------------------------------

void Scr_Bullet::ProcesarImpacto(engine::Collider& collider, const glm::vec3& normal, bool delBarrido) {
    if (yaGolpeo) return;
    yaGolpeo = true;
    ReproducirSonidoImpacto();

    engine::GameObject& objeto = collider.gameObject();
    Scr_BasicNPC* npc = objeto.getComponentInParent<Scr_BasicNPC>();
    Scr_NpcBrain* brain = objeto.getComponentInParent<Scr_NpcBrain>();
    Scr_Plant* plant = objeto.getComponentInParent<Scr_Plant>();
    Scr_PlayerStats* player = objeto.getComponentInParent<Scr_PlayerStats>();

    if ((npc && npc->npcClass == ownerClass) || (brain && brain->npcClass == ownerClass)) {
        engine::destroy(gameObject());
        return;
    }
    // A character found by the sweep may see no contact of its own: hand it the bullet as a contact would.
    if (delBarrido) {
        if (npc)
            npc->RecibirImpactoDeBala(*this);
        else if (brain)
            brain->RecibirImpactoDeBala(*this);
        else if (player)
            player->RecibirImpactoDeBala(*this);
    }

    if (Scr_Decorations* deco = objeto.getComponentInParent<Scr_Decorations>()) deco->RecibirGolpe(1);
    if (plant && plant->GetTeamClass() == ownerClass) {
        engine::destroy(gameObject());
        return;
    }

    Health* health = objeto.getComponentInParent<Health>();
    engine::Transform* objetivo = npc      ? &npc->transform()
                                  : brain  ? &brain->transform()
                                  : plant  ? &plant->transform()
                                  : player ? &player->transform()
                                  : health ? &health->transform()
                                           : nullptr;

    const bool personaje = health || npc || brain || plant;
    const TemplateRef& efecto = !personaje && splashVFXPrefab ? splashVFXPrefab : explosionPrefab;
    if (engine::GameObject* plantilla = efecto.get())
        engine::instantiate(*plantilla, transform().position(), engine::lookRotation(normal, kArriba));

    if (objeto.compareTag("NPC") || objeto.compareTag("Estructura"))
        if (Scr_PlayerUI* ui = playerUI.get(); ui && ownerStats) ui->SpawnDamageUI(damage);

    if (health) health->TakeDamage(static_cast<float>(damage));
    if (esBalaCempasuchil && !esBalaEspectral && (npc || brain))
        if (Scr_WeaponController* arma = armaOrigen.get())
            arma->RegistrarDañoCempasuchil(perfilIndexOrigen, damage);
    if (plant) plant->TakeDamage(damage);
    if (tieneQuemadura) ManejarQuemadura(npc, brain, plant, player);
    if (tieneCongelamiento && (npc || brain || player)) ManejarCongelamiento(npc, brain, player);
    if (tieneSplashDamage) AplicarSplashDamage(npc, objetivo);
    if (engine::RigidBody* body = rb.get()) body->velocity = glm::vec3(0.0f);

    if (Scr_PlayerStats* stats = ownerStats.get()) {
        if (plant || npc || brain)
            stats->PlayEnemyHitSound();
        else
            stats->hitStreakCount = 0;
    }
    if (tieneRebote && objetivo) ManejarRebote(objetivo);
    engine::destroy(gameObject());
}

void Scr_Bullet::ReproducirSonidoImpacto() {
    if (sonidosImpacto.empty()) return;
    const engine::AudioClipPtr& clip =
        sonidosImpacto[static_cast<std::size_t>(engine::Random::range(0, int(sonidosImpacto.size())))];
    if (!clip) return;
    engine::GameObject& emisor = engine::GameObject::create("SonidoImpactoBala");
    emisor.transform().setPosition(transform().position());
    engine::AudioSource& fuente = emisor.addComponent<engine::AudioSource>();
    fuente.clip = clip;
    fuente.pitch = engine::Random::range(impactoPitchMin, impactoPitchMax);
    fuente.spatialBlend = 1.0f;
    fuente.outputMixerGroup = mixerGroupImpacto;
    fuente.play();
    engine::destroy(emisor, clip->length / std::max(fuente.pitch, 0.01f));
}

void Scr_Bullet::ManejarQuemadura(Scr_BasicNPC* npc, Scr_NpcBrain* brain, Scr_Plant* plant,
                                  Scr_PlayerStats* player) {
    if (npc)
        npc->AplicarQuemadura(dañoQuemaduraPorTick, intervaloQuemadura, duracionQuemadura);
    else if (brain)
        brain->AplicarQuemadura(dañoQuemaduraPorTick, intervaloQuemadura, duracionQuemadura);
    else if (plant)
        plant->AplicarQuemadura(dañoQuemaduraPorTick, intervaloQuemadura, duracionQuemadura);
    else if (player)
        player->AplicarQuemadura(dañoQuemaduraPorTick, intervaloQuemadura, duracionQuemadura);
    else
        return;
    const glm::vec3 aqui = transform().position();
    if (engine::GameObject* vfx = vfxFuego.get()) engine::instantiate(*vfx, aqui, glm::quat(1, 0, 0, 0));
    if (sonidoQuemadura) engine::AudioSource::playClipAtPoint(sonidoQuemadura, aqui);
}

void Scr_Bullet::ManejarCongelamiento(Scr_BasicNPC* npc, Scr_NpcBrain* brain, Scr_PlayerStats* player) {
    engine::Transform* objetivo = npc     ? &npc->transform()
                                  : brain ? &brain->transform()
                                          : &player->transform();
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
    if (auto it = ultimoImpactoCongelante.find(id);
        it != ultimoImpactoCongelante.end() && ahora - it->second.tiempo > ventanaTiempoCongelamiento)
        contadorCongelamiento[id] = 0;
    ultimoImpactoCongelante[id] = ImpactoCongelante{ahora, ventanaTiempoCongelamiento, objetivo};
    const auto cuenta = contadorCongelamiento.find(id);
    int n = cuenta != contadorCongelamiento.end() ? cuenta->second + 1 : 1;

    const glm::vec3 aqui = transform().position();
    if (engine::GameObject* vfx = vfxCongelamiento.get())
        engine::instantiate(*vfx, aqui, glm::quat(1, 0, 0, 0));
    if (sonidoCongelamiento) engine::AudioSource::playClipAtPoint(sonidoCongelamiento, aqui);

    if (n >= disparosParaCongelarCompleto) {
        if (npc)
            npc->Freeze(duracionCongelacionCompleta);
        else if (brain)
            brain->Freeze(duracionCongelacionCompleta);
        else
            player->Freeze(duracionCongelacionCompleta);
        n = 0;
    } else {
        if (npc)
            npc->Ralentizar(factorRalentizacion, duracionRalentizacion);
        else if (brain)
            brain->Ralentizar(factorRalentizacion, duracionRalentizacion);
        else
            player->Ralentizar(factorRalentizacion, duracionRalentizacion);
    }
    contadorCongelamiento[id] = n;
}

void Scr_Bullet::AplicarSplashDamage(Scr_BasicNPC* npcDirecto, engine::Transform* objetivoDirecto) {
    const glm::vec3 aqui = transform().position();
    const int n = engine::Physics::overlapSphereNonAlloc(aqui, splashRadius, overlapBuffer, capasDeteccion,
                                                         engine::QueryTriggerInteraction::Ignore);
    if (n < kTamañoBuffer) {
        AplicarDañoSplashANpcs(
            std::span<engine::Collider* const>(overlapBuffer.data(), std::size_t(std::max(n, 0))), npcDirecto,
            objetivoDirecto);
        return;
    }
    const std::vector<engine::Collider*> todos = engine::Physics::overlapSphere(
        aqui, splashRadius, capasDeteccion, engine::QueryTriggerInteraction::Ignore);
    AplicarDañoSplashANpcs(todos, npcDirecto, objetivoDirecto);
}

void Scr_Bullet::AplicarDañoSplashANpcs(std::span<engine::Collider* const> colliders,
                                        Scr_BasicNPC* npcDirecto, engine::Transform* objetivoDirecto) {
    Scr_PlayerUI* ui = playerUI.get();
    // A target with several colliders in the sphere is hit once per collider.
    for (engine::Collider* c : colliders) {
        if (!c) continue;
        engine::GameObject& objeto = c->gameObject();
        if (Scr_BasicNPC* npc = objeto.getComponentInParent<Scr_BasicNPC>();
            npc && npc->npcClass != ownerClass && npc != npcDirecto) {
            npc->TakeDamage(splashDamage, true);
            if (ui) ui->SpawnDamageUI(splashDamage);
        }
        if (Scr_Plant* plant = objeto.getComponentInParent<Scr_Plant>();
            plant && plant->GetTeamClass() != ownerClass && &plant->transform() != objetivoDirecto) {
            plant->TakeDamage(splashDamage);
            if (ui) ui->SpawnDamageUI(splashDamage);
        }
        if (IEstructuraAtacable* estructura = objeto.getComponentInParent<IEstructuraAtacable>();
            estructura && estructura->GetTeamClass() != ownerClass &&
            estructura->ObtenerTransform() != objetivoDirecto) {
            estructura->RecibirDanio(static_cast<float>(splashDamage));
            if (ui) ui->SpawnDamageUI(splashDamage);
        }
    }
}

// ---- bounce -----------------------------------------------------------------------------------------

void Scr_Bullet::ManejarRebote(engine::Transform* objetivo) {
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
    const glm::vec3 aqui = t.position();
    if (engine::GameObject* vfx = vfxRebote.get()) engine::instantiate(*vfx, aqui, glm::quat(1, 0, 0, 0));
    if (sonidoRebote) engine::AudioSource::playClipAtPoint(sonidoRebote, aqui);
}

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

    engine::Transform* raizExcluida = RaizDe(excluir);
    engine::Transform* mejor = nullptr;
    float mejorDistancia = std::numeric_limits<float>::infinity();
    for (engine::Collider* c : colliders) {
        if (!c) continue;
        engine::GameObject& objeto = c->gameObject();
        engine::Transform* candidato = nullptr;
        NPC_Class lado{};
        if (Scr_BasicNPC* npc = objeto.getComponentInParent<Scr_BasicNPC>()) {
            candidato = &npc->transform();
            lado = npc->npcClass;
        } else if (Scr_NpcBrain* brain = objeto.getComponentInParent<Scr_NpcBrain>()) {
            candidato = &brain->transform();
            lado = brain->npcClass;
        } else if (Scr_PlayerStats* player = objeto.getComponentInParent<Scr_PlayerStats>()) {
            candidato = &player->transform();
            lado = player->playerClass;
        }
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

void Scr_Bullet::ConfigurarComoRebote(engine::Transform* nuevoObjetivo, engine::Transform* objetivoOriginal,
                                      int nuevoDaño, float velocidad,
                                      const std::vector<engine::Ref<engine::Collider>>& colliders,
                                      bool boomerang) {
    yaGolpeo = false;
    dañoBaseReclamado_ = false;  // a copy is a bullet of its own
    collidersAIgnorar = colliders;
    posicionAnterior = transform().position();
    damage = nuevoDaño;
    tieneRebote = false;

    capasDeteccion = engine::LayerMask::getMask({"Player", "NPC"});
    esClonRebote = true;
    objetivoOriginalRebote = objetivoOriginal;
    tiempoActivacionColision = engine::Time::time() + kArmadoRebote;
    velocidadReboteActual = velocidad;
    engine::destroy(gameObject(), kVidaRebote);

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

glm::vec3 Scr_Bullet::DireccionArco(const glm::vec3& objetivo) const {
    const glm::vec3 d = DisparoDeArma::DireccionHacia(transform().position(), objetivo);
    const glm::vec3 lado = DisparoDeArma::DireccionHacia(glm::vec3(0.0f), glm::vec3(-d.z, 0.0f, d.x));
    return DisparoDeArma::DireccionHacia(glm::vec3(0.0f), 0.25f * d + lado);
}

void Scr_Bullet::Orientar(const glm::vec3& direccion) {
    transform().setRotation(DisparoDeArma::RotacionDeBala(direccion));
}

void Scr_Bullet::RevisarObjetivoRebote() {
    if (Activo(magnetTarget.get())) return;
    if (engine::Transform* nuevo = BuscarEnemigoCercano(objetivoOriginalRebote.get())) {
        magnetTarget = nuevo;
        cancelInvoke("DestruirRebote");
        invoke("DestruirRebote", kVidaTrasRedirigir, [this] { DestruirRebote(); });
        return;
    }
    engine::Transform* original = objetivoOriginalRebote.get();
    if (!Activo(original)) {
        magnetTarget = nullptr;
        return;
    }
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
    if (rapidez < 0.01f) return;
    const glm::vec3 deseada = DisparoDeArma::DireccionHacia(
        transform().position(), objetivo->position() + kArriba * alturaMagnetismo);
    if (deseada == glm::vec3(0.0f)) return;
    const float maxRadianes = glm::radians(magnetismo * kGiroMaximoPorSegundo * engine::Time::deltaTime());
    const glm::vec3 nueva = GirarHacia(body->velocity / rapidez, deseada, maxRadianes);
    body->velocity = nueva * rapidez;
    Orientar(nueva);
}
