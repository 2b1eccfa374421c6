/*
 * Keeps two independent damage counters, weapon hits and laser time; whichever reaches its limit
 * calls Romper, and an explosion calls it directly. Every entry point tests destruida first, so a
 * decoration breaks only once. The limits are corrected in awake, before damage is counted against
 * them.
 */
#include "match/Scr_Decorations.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/random.h"

float Scr_Decorations::PorcentajeVidaGolpes() const {
    // Prevents a division by zero; otherwise 2 hits out of 5 leave 0.6.
    if (golpesParaDestruir <= 0) return 0;
    return 1.0f - static_cast<float>(golpesRecibidos) / static_cast<float>(golpesParaDestruir);
}

float Scr_Decorations::PorcentajeVidaLaser() const {
    // Written as a negation so that a NaN limit also returns 0.
    if (!(segundosLaserParaDestruir > 0)) return 0;
    return 1.0f - tiempoLaserAcumulado / segundosLaserParaDestruir;
}

// The authored values arrive before the decoration wakes, in a loaded scene and in every copy of a template.
void Scr_Decorations::awake() { ValidarValores(); }

void Scr_Decorations::ValidarValores() {
    golpesParaDestruir = std::max(golpesParaDestruir, 1);
    segundosLaserParaDestruir = std::max(segundosLaserParaDestruir, 0.01f);
    distanciaMaxima = std::max(distanciaMaxima, distanciaMinima);
    // Reversed bounds would reach a clamp the wrong way round.
    if (pitchMinimo > pitchMaximo) std::swap(pitchMinimo, pitchMaximo);
}

void Scr_Decorations::RecibirGolpe(int cantidad) {
    if (destruida || cantidad <= 0) return;
    // Saturates rather than wrapping on an absurd count.
    golpesRecibidos = static_cast<int>(std::min<std::int64_t>(
        std::numeric_limits<int>::max(), static_cast<std::int64_t>(golpesRecibidos) + cantidad));
    if (golpesRecibidos >= golpesParaDestruir) Romper();
}

void Scr_Decorations::RecibirDañoLaser(float deltaTime) {
    if (destruida) return;
    // Laser time adds up across separate exposures and is not mixed with hits: with the defaults,
    // 4 hits and 2.9 seconds leave the object standing.
    tiempoLaserAcumulado += deltaTime;
    if (tiempoLaserAcumulado >= segundosLaserParaDestruir) Romper();
}

void Scr_Decorations::DestruirPorExplosion() {
    if (destruida) return;
    Romper();
}

// Returns true only for the attack that breaks the object; later ones get false.
bool Scr_Decorations::RecibirAtaque(int daño, const FuenteDeDaño& fuente) {
    (void)daño;
    if (destruida) return false;
    if (fuente.origen == OrigenDeDaño::Explosion)
        DestruirPorExplosion();
    else
        RecibirGolpe(1);
    return destruida;
}

void Scr_Decorations::Romper() {
    // Set first, so a decoration that stays in the scene after breaking refuses further damage.
    destruida = true;
    if (engine::GameObject* efecto = efectoDestruccion.get()) {
        engine::GameObject& copia =
            engine::instantiate(*efecto, transform().position(), transform().rotation());
        engine::destroy(copia, tiempoVidaEfecto);
    }
    SonidoDeRotura();
    if (destruirObjetoAlMorir) engine::destroy(gameObject(), retrasoDestruccionObjeto);
}

void Scr_Decorations::SonidoDeRotura() {
    if (sonidosDestruccion.empty()) return;
    const engine::AudioClipPtr& clip = sonidosDestruccion[static_cast<std::size_t>(
        engine::Random::range(0, int(sonidosDestruccion.size())))];
    if (!clip) return;
    // The sound gets an object of its own, because this one may be destroyed before the clip ends.
    engine::GameObject& emisor = engine::GameObject::create("SFX_" + clip->name);
    emisor.transform().setPosition(transform().position());
    engine::AudioSource& fuente = emisor.addComponent<engine::AudioSource>();
    fuente.clip = clip;
    fuente.volume = volumenSonidoDestruccion;
    fuente.pitch = engine::Random::range(pitchMinimo, pitchMaximo);
    fuente.spatialBlend = spatialBlend;
    fuente.outputMixerGroup = outputMixerGroup;
    fuente.rolloffMode = rolloffSonido;
    fuente.minDistance = distanciaMinima;
    // Keeps the far distance strictly above the near one: 5 and 5 become 5 and 5.01.
    fuente.maxDistance = std::max(distanciaMaxima, distanciaMinima + 0.01f);
    fuente.play();
    // Pitch changes the playing time, so a 2 second clip at pitch 0.5 needs 4 seconds. The floor
    // keeps the divisor above zero.
    engine::destroy(emisor, clip->length / std::max(fuente.pitch, 0.01f));
}
