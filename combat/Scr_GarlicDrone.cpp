/*
 * Flies a player-steered drone until its lifetime runs out, its health is spent or the return key
 * is pressed. All three lead to TerminarVuelo, which silences the flight sounds and starts the
 * death sequence; that waits for the death sound, raises OnDroneRetorno and destroys the object.
 * The destruido flag blocks further movement, damage and endings, and tells onDestroy whether the
 * return event is still owed.
 */
#include "combat/Scr_GarlicDrone.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "combat/GameInput.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/character_controller.h"

namespace {
// Stick input at or below this on both axes counts as none for the ramp and the walking animation,
// though it still scales the step.
constexpr float kUmbralEntrada = 0.01f;

// The ramp grows toward 1 with input and falls toward 0 without, each over its own time.
float Rampa(float factor, bool hayEntrada, float subida, float bajada, float dt) {
    // With a rise time of 0.5 s and frames of 0.02 s the factor gains 0.04 a frame, reaching 1
    // after 25. A time of zero or less jumps straight to the end, which also avoids dividing by
    // zero.
    if (hayEntrada)
        factor += subida > 0 ? dt / subida : 1.0f;
    else
        factor -= bajada > 0 ? dt / bajada : 1.0f;
    return std::clamp(factor, 0.0f, 1.0f);
}

void Preparar(engine::AudioSource* fuente, const engine::AudioClipPtr& clip, bool bucle) {
    if (!fuente) return;
    fuente->playOnAwake = false;
    fuente->loop = bucle;
    // Without a clip the source keeps the one it already has.
    if (clip) fuente->clip = clip;
}

void Parar(engine::AudioSource* fuente) {
    if (!fuente) return;
    fuente->loop = false;
    fuente->stop();
}
}  // namespace

void Scr_GarlicDrone::start() {
    characterController = getComponent<engine::CharacterController>();
    vidaActual = vidaMaxima;
    Preparar(audioSourceArranque.get(), sonidoArranque, false);
    Preparar(audioSourceVuelo1.get(), sonidoVuelo1, true);
    Preparar(audioSourceVuelo2.get(), sonidoVuelo2, true);
    Preparar(audioSourceMuerte.get(), sonidoMuerte, false);

    const double ahora = engine::AudioSettings::dspTime();
    double inicioVuelo = ahora;
    if (engine::AudioSource* arranque = audioSourceArranque.get(); arranque && sonidoArranque) {
        arranque->playScheduled(ahora);
        const float largo = sonidoArranque->length;
        // The flight loops begin before the start-up sound ends: a 2 s clip with an overlap of 0.3
        // puts them 1.7 s from now. The clamp keeps that moment between now and the clip's end;
        // with no start-up sound they begin at once.
        inicioVuelo = ahora + largo - std::clamp(solapeArranqueVuelo, 0.0f, largo);
    }
    if (engine::AudioSource* v1 = audioSourceVuelo1.get(); v1 && sonidoVuelo1) v1->playScheduled(inicioVuelo);
    if (engine::AudioSource* v2 = audioSourceVuelo2.get(); v2 && sonidoVuelo2) v2->playScheduled(inicioVuelo);
}

void Scr_GarlicDrone::update() {
    if (destruido || engine::Time::timeScale() == 0) return;
    const float dt = engine::Time::deltaTime();
    // With the cursor free the drone gets no movement step and its ramps hold their values, but
    // the return key below still works.
    if (engine::Cursor::lockState() == engine::CursorLockMode::Locked) Mover(dt);
    if (GameInput::GetKeyDown(regresarKey)) {
        TerminarVuelo();
        return;
    }
    // The lifetime runs on while the cursor is free.
    tiempoVidaRestante -= dt;
    if (tiempoVidaRestante <= 0) TerminarVuelo();
}

void Scr_GarlicDrone::Mover(float dt) {
    glm::vec2 m = GameInput::MoveInput();
    // Only input longer than 1 is shortened, so a diagonal of (1, 1) becomes about (0.71, 0.71)
    // while a half-pushed stick keeps its lower speed.
    if (glm::length(m) > 1) m = glm::normalize(m);
    const bool sube = GameInput::GetKey(ascenderKey);
    const bool baja = GameInput::GetKey(descenderKey);
    // Holding both vertical keys cancels out, the same as holding neither.
    const float v = sube == baja ? 0.0f : (sube ? 1.0f : -1.0f);
    const bool horizontal = std::max(std::abs(m.x), std::abs(m.y)) > kUmbralEntrada;

    factorAceleracionHorizontalActual =
        Rampa(factorAceleracionHorizontalActual, horizontal, tiempoHastaVelocidadMaximaHorizontal,
              tiempoDeDesaceleracionHorizontal, dt);
    factorAceleracionVerticalActual =
        Rampa(factorAceleracionVerticalActual, v != 0, tiempoHastaVelocidadMaximaVertical,
              tiempoDeDesaceleracionVertical, dt);
    // The ramps are linear in time; the curves turn them into the share of full speed applied.
    const float h = curvaAceleracionHorizontal.evaluate(factorAceleracionHorizontalActual);
    const float w = curvaAceleracionVertical.evaluate(factorAceleracionVerticalActual);
    const glm::vec3 paso = dt * (h * speed * (transform().right() * m.x + transform().forward() * m.y) +
                                 w * v * verticalSpeed * glm::vec3(0, 1, 0));
    if (engine::CharacterController* cc = characterController.get()) cc->move(paso);

    if (engine::Animator* anim = animator.get()) {
        anim->setBool("isWalking", horizontal);
        anim->setFloat("moveX", m.x, dampTimeAnimator, dt);
        anim->setFloat("moveZ", m.y, dampTimeAnimator, dt);
        anim->speed = horizontal ? speedMultiplier : 1.0f;
    }
}

void Scr_GarlicDrone::TakeDamage(int cantidad) {
    if (destruido) return;
    vidaActual -= cantidad;
    if (vidaActual <= 0) TerminarVuelo();
}

void Scr_GarlicDrone::TerminarVuelo() {
    if (destruido) return;
    // Set before the sequence starts, so a hit or key press during the death sound cannot start a
    // second one.
    destruido = true;
    Parar(audioSourceArranque.get());
    Parar(audioSourceVuelo1.get());
    Parar(audioSourceVuelo2.get());
    startRoutine(SecuenciaMuerte());
}

engine::Routine Scr_GarlicDrone::SecuenciaMuerte() {
    if (engine::AudioSource* muerte = audioSourceMuerte.get(); muerte && sonidoMuerte) {
        muerte->clip = sonidoMuerte;
        muerte->play();
        co_await engine::wait::seconds(sonidoMuerte->length);
    }
    // Listeners are told before the drone is destroyed. Since destruido is already set, onDestroy
    // does not raise the event again.
    OnDroneRetorno.raise();
    engine::destroy(gameObject());
}

void Scr_GarlicDrone::onDestroy() {
    // The death effect belongs here rather than in the sequence, so it also appears when something
    // else destroys the drone.
    if (engine::GameObject* vfx = vfxMuertePrefab.get()) {
        engine::GameObject& efecto =
            engine::instantiate(*vfx, transform().position(), transform().rotation());
        engine::destroy(efecto, vfxMuerteDuracion);
    }
    // A drone destroyed in mid-flight has not announced its return, so that happens here.
    if (destruido) return;
    destruido = true;
    OnDroneRetorno.raise();
}
