/*
 * Carries a shot from aim to launch: a point under the centre of the view, a direction to it, a
 * bullet sent that way, then flash and sound. The functions keep no state of their own, so callers
 * chain them and pass results along. LanzarBala and the flashes schedule the destruction of what
 * they create.
 */
#include "combat/DisparoDeArma.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/math/rotation.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"

namespace {
const glm::vec3 kArriba(0.0f, 1.0f, 0.0f);
}

// The right-hand factor acts first: the quarter turn about X takes local up (Y) to forward (Z),
// and the look rotation then takes forward to the flight direction. Swapping the factors breaks
// this.
glm::quat DisparoDeArma::RotacionDeBala(const glm::vec3& direccion) {
    return engine::lookRotation(direccion, kArriba) * glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
}

// From the origin to (3, 0, 4) the length is 5 and the result (0.6, 0, 0.8). The threshold avoids
// dividing by zero, so callers must expect a zero vector.
glm::vec3 DisparoDeArma::DireccionHacia(const glm::vec3& origen, const glm::vec3& punto) {
    const glm::vec3 d = punto - origen;
    const float largo = glm::length(d);
    return largo > 1e-5f ? d / largo : glm::vec3(0.0f);
}

glm::vec3 DisparoDeArma::PuntoDeMiraCentral(const engine::Camera& camara, float distanciaRayo,
                                            float distanciaSinImpacto, const engine::Transform* portador) {
    const glm::vec2 centro(static_cast<float>(camara.pixelWidth()) / 2.0f,
                           static_cast<float>(camara.pixelHeight()) / 2.0f);
    const engine::Ray rayo = camara.screenPointToRay(centro);
    engine::RaycastHit hit;
    if (engine::Physics::raycast(rayo.origin, rayo.direction, hit, distanciaRayo,
                                 engine::Physics::kDefaultRaycastLayers, engine::Physics::QTI::UseGlobal,
                                 engine::SkipSelfAndParents{portador}))
        return hit.point;
    // The two distances are independent: a ray that finds nothing in 500 m may still aim at a
    // point 100 m away.
    return rayo.getPoint(distanciaSinImpacto);
}

std::vector<engine::Ref<engine::Collider>> DisparoDeArma::CollidersPropios(const engine::GameObject& objeto) {
    std::vector<engine::Ref<engine::Collider>> out;
    for (engine::Collider* c : objeto.getComponentsInParent<engine::Collider>()) out.emplace_back(c);
    return out;
}

ITeamMember* DisparoDeArma::EquipoEnPadres(const engine::GameObject& objeto) {
    return objeto.getComponentInParent<ITeamMember>();
}

engine::GameObject& DisparoDeArma::LanzarBala(const engine::GameObject& plantilla, const glm::vec3& origen,
                                              const glm::vec3& direccion, float velocidad, float vida) {
    engine::GameObject& bala = engine::instantiate(plantilla, origen, RotacionDeBala(direccion));
    // Applies to the whole layer, so anything else sharing it also stops colliding with its own
    // layer.
    engine::Physics::ignoreLayerCollision(bala.layer, bala.layer, true);
    // Expects a unit direction, as a length of 2 would double the speed. A template without a body
    // gets no velocity here.
    if (engine::RigidBody* rb = bala.getComponent<engine::RigidBody>()) rb->velocity = direccion * velocidad;
    engine::destroy(bala, vida);
    return bala;
}

namespace {
void Destello(const engine::GameObject& plantilla, engine::Transform& boca, const glm::quat& giro) {
    engine::GameObject& flash = engine::instantiate(plantilla, boca.position(), giro, &boca);
    engine::destroy(flash, DisparoDeArma::kVidaMuzzleFlash);
}
}  // namespace

void DisparoDeArma::MuzzleFlash(const engine::GameObject& plantilla, engine::Transform& boca,
                                const glm::vec3& direccion) {
    // No quarter turn here, unlike bullets: a flash points its forward axis along the shot.
    Destello(plantilla, boca, engine::lookRotation(direccion, kArriba));
}

void DisparoDeArma::MuzzleFlash(const engine::GameObject& plantilla, engine::Transform& boca) {
    Destello(plantilla, boca, boca.rotation());
}

void DisparoDeArma::SonidoDeDisparo(engine::AudioSource& fuente,
                                    const std::vector<engine::AudioClipPtr>& clips, bool randomizarPitch,
                                    float pitchMin, float pitchMax) {
    // Without clips there is no valid index to draw. The draw relies on the integer range leaving
    // out its upper bound: three clips give 0 to 2.
    if (clips.empty()) return;
    const engine::AudioClipPtr& clip =
        clips[static_cast<std::size_t>(engine::Random::range(0, int(clips.size())))];
    if (!clip) return;
    // The pitch belongs to the source, so a drawn value left in place would carry over to later
    // sounds that ask for no random pitch.
    const float pitchAnterior = fuente.pitch;
    if (randomizarPitch) fuente.pitch = engine::Random::range(pitchMin, pitchMax);
    fuente.playOneShot(clip);
    fuente.pitch = pitchAnterior;
}
