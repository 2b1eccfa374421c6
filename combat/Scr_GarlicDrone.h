#pragma once
// The piloted garlic drone of the Dron_Ajo ability: flies along its own axes with ramped speeds, runs on
// a lifetime, and tells the ability slots, once, when its flight ends.
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/input/key_code.h"
#include "engine/math/animation_curve.h"

namespace engine {
class Animator;
class AudioSource;
class CharacterController;
}  // namespace engine

class Scr_GarlicDrone : public engine::Component {
public:
    HUERTO_COMPONENT(Scr_GarlicDrone)

    float speed = 6;          // m/s, horizontal
    float verticalSpeed = 4;  // m/s
    engine::KeyCode ascenderKey = engine::KeyCode::Space;
    engine::KeyCode descenderKey = engine::KeyCode::LeftControl;
    engine::KeyCode regresarKey = engine::KeyCode::LeftShift;
    engine::AnimationCurve curvaAceleracionHorizontal = engine::AnimationCurve::easeInOut(0, 0, 1, 1);
    float tiempoHastaVelocidadMaximaHorizontal = 1.2f;  // s for the ramp factor to go from 0 to 1
    float tiempoDeDesaceleracionHorizontal = 0.6f;      // s for it to fall from 1 to 0
    engine::AnimationCurve curvaAceleracionVertical = engine::AnimationCurve::easeInOut(0, 0, 1, 1);
    float tiempoHastaVelocidadMaximaVertical = 1.2f;
    float tiempoDeDesaceleracionVertical = 0.6f;
    engine::Ref<engine::Animator> animator;
    float dampTimeAnimator = 0.15f;
    float speedMultiplier = 1;  // animator playback while moving
    int vidaMaxima = 50;
    engine::Ref<engine::GameObject> vfxMuertePrefab;
    float vfxMuerteDuracion = 3;
    engine::AudioClipPtr sonidoArranque, sonidoVuelo1, sonidoVuelo2, sonidoMuerte;
    engine::Ref<engine::AudioSource> audioSourceArranque, audioSourceVuelo1, audioSourceVuelo2,
        audioSourceMuerte;
    float solapeArranqueVuelo = 0.1f;  // s by which the flight loops start before the start-up ends

    float tiempoVidaRestante = 0;  // seconds of flight left
    int vidaActual = 0;
    bool destruido = false;  // the flight has ended
    float factorAceleracionHorizontalActual = 0;
    float factorAceleracionVerticalActual = 0;
    engine::Ref<engine::CharacterController> characterController;

    // Raised at most once, when the flight ends.
    engine::Event<> OnDroneRetorno;

    void Configurar(float lifetime) { tiempoVidaRestante = lifetime; }
    void TakeDamage(int cantidad);

    void start() override;
    void update() override;
    void onDestroy() override;

private:
    void Mover(float dt);
    void TerminarVuelo();
    engine::Routine SecuenciaMuerte();
};
