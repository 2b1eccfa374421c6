#pragma once
// The in-match HUD of the wave loop: the wave label and live counter, sliding wave banners, the rest
// countdown with its rising tick, the time-attack timer, the end-of-wave, perfect-wave, match-complete and
// tombstone indicators, and the staggered exit of chosen elements when the match is lost. It follows the
// wave manager's events and changes nothing in the match.
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "data/WaveTypes.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/math/animation_curve.h"
#include "engine/math/color.h"
#include "engine/tween/tween.h"

namespace engine {
class AudioSource;
class CanvasGroup;
class Text;
class Transform;
}  // namespace engine

class Scr_WaveManager;

class Scr_WaveUI : public engine::Component {
public:
    HUERTO_COMPONENT(Scr_WaveUI)

    engine::Ref<Scr_WaveManager> waveManager;
    engine::Ref<engine::GameObject> grupoDescanso;
    engine::Ref<engine::Text> textoCuentaAtras;
    engine::Ref<engine::GameObject> grupoOleada;
    engine::Ref<engine::Text> textoOleada;
    engine::Ref<engine::Text> textoZombies;
    engine::Ref<engine::GameObject> indicadorInicio;
    engine::Ref<engine::GameObject> indicadorLapidas;
    engine::Ref<engine::Text> textoIndicadorOleada;
    engine::Ref<engine::Text> textoIndicadorEspecial;
    engine::AudioClipPtr sonidoTick;
    int segundosConPitchAgudo = 5;
    float pitchNormalTick = 1;
    float pitchMaximoTick = 1.6f;
    engine::Ref<engine::Text> labelPlayerName;
    engine::Ref<engine::GameObject> indicadorFin;
    engine::Ref<engine::GameObject> indicadorOleadaPerfecta;
    engine::Ref<engine::GameObject> indicadorPartidaCompletada;
    engine::Ref<engine::GameObject> grupoContrarreloj;
    engine::Ref<engine::Text> textoContrarreloj;
    // Seconds of game time; distances in UI units.
    float fadeContrarreloj = 0.5f;
    float umbralAdvertenciaContrarreloj = 10;
    engine::Color colorNormalContrarreloj = engine::Color::white();
    engine::Color colorAdvertenciaContrarreloj = engine::Color::red();
    std::vector<engine::Ref<engine::GameObject>> elementosUIDerrota;
    float derrotaFadeDuracion = 0.4f;
    float derrotaSubidaY = 20;
    float derrotaStaggerDelay = 0.06f;
    float reboteDuracion = 0.4f;
    float slideOffsetX = 700;
    float slideDuracion = 3;
    // A fast entry, a near pause between 35 % and 65 % of the slide, and a fast exit.
    engine::AnimationCurve curvaSlideConPausa{
        {0, 0, 0, 3}, {0.35f, 0.5f, 0.3f, 0.3f}, {0.65f, 0.5f, 0.3f, 0.3f}, {1, 1, 3, 0}};
    float punchEscalaMax = 1.3f;
    float punchDuracion = 0.15f;
    float duracionExtraPartidaCompletada = 2;
    float fadeIndicadorTexto = 0.3f;

    engine::Ref<engine::CanvasGroup> cgDescanso;
    engine::Ref<engine::CanvasGroup> cgIndicadorInicio;
    engine::Ref<engine::CanvasGroup> cgIndicadorLapidas;
    engine::Ref<engine::CanvasGroup> cgTextoIndicadorOleada;
    engine::Ref<engine::CanvasGroup> cgTextoIndicadorEspecial;
    engine::Ref<engine::CanvasGroup> cgIndicadorFin;
    engine::Ref<engine::CanvasGroup> cgIndicadorOleadaPerfecta;
    engine::Ref<engine::CanvasGroup> cgIndicadorPartidaCompletada;
    engine::Ref<engine::CanvasGroup> cgContrarreloj;
    engine::Ref<engine::AudioSource> audioSource;
    engine::Sequence secuenciaDescanso;
    engine::Sequence secuenciaIndicadorFin;
    engine::RoutineHandle rutinaDescansoDiferido;
    engine::Tween tweenPunchZombies;
    glm::vec3 escalaBaseZombies{1.0f};
    glm::vec3 escalaBaseCuentaAtras{1.0f};
    bool fadeContrarrelojActivo = false;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    void ManejarOleadaIniciada(int numero, TipoOleada tipoActual, TipoOleada tipoSiguiente);
    void ManejarZombiesActualizado(int vivos, int spawneados);
    void ManejarOleadaTerminada();
    void ManejarOleadaPerfecta();
    void ManejarDescansoIniciado(float duracion);
    void ManejarContrarrelojActualizado(float tiempoRestante);
    void ManejarContrarrelojFin();
    void ManejarPartidaCompletada();
    void ManejarLapidasAlzadas();
    void ManejarDerrota();

    static std::string NombreOleadaEspecial(int tipo);
    // From 60 s up minutes and two-digit seconds, below that the plain seconds.
    static std::string FormatearTiempo(int segundos);
    // A null sequence when the indicator or its group is missing.
    engine::Sequence MostrarIndicadorConFade(engine::GameObject* indicador, engine::CanvasGroup* grupo,
                                             float hold);
    void MostrarIndicadoresTexto(bool mostrarEspecial);
    void AnimarEntradaConRebote(engine::Transform& rect);
    // Killed or done, the scale is back at its base.
    engine::Tween PunchScale(engine::Transform& rect, glm::vec3 escalaBase, float max, float duracion);
    void ReproducirTick(int segundos);
    engine::Tween FadeCanvasGroup(engine::CanvasGroup* grupo, engine::GameObject* objeto, float desde,
                                  float hasta, float duracion, bool activarAlInicio, bool desactivarAlFinal);
    // A null sequence without the rest group.
    engine::Sequence RutinaDescansoYCuentaAtras(float t);
    void AnimarSalidaElemento(engine::GameObject& elemento);

    engine::Routine RutinaDescansoDiferido(float duracion);

private:
    void Suscribir();
    void Desuscribir();
    void MostrarCuenta(int n);
    engine::Ref<engine::GameObject> objetoDe(const engine::Ref<engine::Text>& texto) const;

    engine::Sequence secuenciaBanners_;
    std::vector<engine::Subscription> subsManager_;
    engine::Subscription subDerrota_;
};
