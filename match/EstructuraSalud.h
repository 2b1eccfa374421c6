/*
 * Joins three concerns in one component: raising the structure by holding a key, a health bar with
 * its flash, shake and falling entry, and an indicator with separate icons for raised and not
 * raised. Settings with their defaults come first and run-time state starts at saludActual; both
 * are public. The static events and instanciasActivas are shared by all structures. The raised and
 * destroyed flags stand beside the health value, so reading the health alone does not tell which
 * stage a structure is in.
 */
#pragma once
// A defended structure of the map: the player raises it by holding a key nearby, which starts the match;
// the enemies attack it, its bar shows its health, and losing it loses the match.
#include <glm/vec3.hpp>
#include <vector>

#include "data/IEstructuraAtacable.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/input/key_code.h"
#include "engine/math/color.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_assets.h"
#include "match/CaidaConRebotes.h"

namespace engine {
// Forward declarations are enough here, because these types appear only inside Ref handles; code
// that uses their members needs the full headers.
class AudioSource;
class Image;
class RectTransform;
}  // namespace engine

class Scr_SpawnIndicator;

class EstructuraSalud : public engine::Component, public IEstructuraAtacable {
public:
    HUERTO_COMPONENT(EstructuraSalud)

    static inline engine::Event<> OnEstructuraLevantada;
    static inline engine::Event<> OnAlgunaEstructuraDestruida;
    static inline engine::Event<> OnAlgunaEstructuraDaniada;
    // Enabled structures in the order they were enabled; a destroyed one stays.
    static inline std::vector<engine::Ref<EstructuraSalud>> instanciasActivas;

    NPC_Class estructuraClass = NPC_Class::Plant;
    float saludMaxima = 2500;

    engine::Ref<engine::Image> barraRelleno;
    engine::Color colorSaludAlta{0, 1, 0, 1};
    engine::Color colorSaludBaja{1, 0, 0, 1};
    float duracionFlashDanio = 0.08f;
    float duracionFadeVuelta = 0.25f;
    // From here to inclinacion2 the fields form one set, handed on together by ParametrosCaida. By
    // default each fall is lower and shorter than the one before: 200 in 0.25, 25 in 0.12, 4 in
    // 0.08.
    float alturaCaidaInicial = 200;
    float dropDuration = 0.25f;
    float rebote1Altura = 25;
    float rebote1Duracion = 0.12f;
    float rebote2Altura = 4;
    float rebote2Duracion = 0.08f;
    float inclinacion1 = 1.5f;
    float inclinacion2 = 1;
    engine::Ref<engine::RectTransform> contenedorBarraPadre;
    float duracionShake = 0.1f;
    float intensidadShake = 2;

    engine::Ref<engine::AudioSource> audioSource;
    engine::AudioClipPtr sonidoDanio;

    // Metres, inclusive.
    float radioActivacion = 3;
    float tiempoMantener = 2;
    engine::AudioClipPtr sonidoCarga;
    engine::AudioClipPtr sonidoActivacion;
    engine::Ref<engine::GameObject> promptUI;
    engine::Ref<engine::RectTransform> contenedorPromptUI;
    engine::Ref<engine::Image> imagenCargaCircular;
    float intensidadShakeCargaMaxima = 8;
    std::vector<engine::Ref<engine::GameObject>> objetosAlActivar;
    engine::KeyCode teclaActivacion = engine::KeyCode::E;

    engine::Ref<engine::GameObject> objetoAlDestruir;
    engine::AudioClipPtr sonidoDestruccion;
    engine::Ref<engine::GameObject> vfxActivacion;
    float duracionVfxActivacion = 2;
    engine::Ref<engine::GameObject> vfxDestruccion;
    float duracionVfxDestruccion = 2;
    std::vector<engine::Ref<engine::GameObject>> objetosPartidaCompletada;
    engine::AudioClipPtr sonidoPartidaCompletada;

    bool activarIndicador = true;
    engine::SpriteHandle iconoSinLevantar;
    engine::SpriteHandle iconoLevantada;
    float alturaIndicador = 2.5f;
    float tamanoIndicador = 32;
    float distanciaDesvanecer = 3;
    engine::Ref<engine::RectTransform> canvasIndicador;
    engine::SpriteHandle spriteFlecha;
    float intervaloBusquedaJugador = 5;

    // Holds 0 rather than saludMaxima until code fills it, so an early reader sees an empty
    // structure.
    float saludActual = 0;
    bool estructuraLevantada = false;
    // Code that walks instanciasActivas looking for live structures has to test this flag, because
    // destroyed ones remain listed.
    bool estructuraDestruida = false;
    float progresoPulsacion = 0;
    bool jugadorEnRadio = false;
    engine::Ref<engine::Transform> jugador;
    float temporizadorBusquedaJugador = 0;
    glm::vec3 posicionReposoBarra{0.0f};
    glm::vec3 posicionReposoPrompt{0.0f};
    engine::Ref<Scr_SpawnIndicator> indicador;
    // Separate handles let the flash, the entry and the shake be stopped or replaced one at a
    // time.
    engine::Sequence secuenciaFlash;
    engine::Sequence tweenEntradaUI;
    engine::Tween tweenShake;

    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    engine::Transform* ObtenerTransform() override;
    // A negative amount heals up to the maximum; neither the raised nor the destroyed state is tested.
    void RecibirDanio(float cantidad) override;
    // Reports the flag alone, so a structure that has not been raised yet also answers false.
    bool EstaDestruida() const override { return estructuraDestruida; }
    NPC_Class GetTeamClass() const override { return estructuraClass; }
    void Curar(float cantidad);

    // The int matches the wave count that IFuenteDeOleadas passes with its all-waves-completed
    // event.
    void ManejarPartidaCompletada(int oleadas);
    void ReproducirSoloRebote();

    // Hides the indicator of every listed structure, its images included, until shown again.
    static void OcultarTodosIndicadores();
    static void MostrarTodosIndicadores();
    static Scr_SpawnIndicator* ObtenerIndicadorDisponible();

    engine::Routine RutinaLevantar();

private:
    void BuscarJugador();
    void PasoMantener();
    void DetenerSonidoCarga();
    void ReiniciarCarga();
    void RefrescarBarra();
    void FlashBarra();
    void ShakeBarra();
    void AnimacionEntradaBarra();
    // Steps 2 to 5 of the entry: the two bounces, from the rest position.
    void AgregarRebotes(engine::Sequence& s);
    // The values are matched to the members of Parametros by position. All eight are floats, so a
    // swapped pair would still compile and only show as a wrong animation.
    caida_con_rebotes::Parametros ParametrosCaida() const {
        return {alturaCaidaInicial, dropDuration,    rebote1Altura, rebote1Duracion,
                rebote2Altura,      rebote2Duracion, inclinacion1,  inclinacion2};
    }
    void Destruir();
    void Reproducir(const engine::AudioClipPtr& clip);

    // Event::add returns such a handle and remove takes it back, so both must be kept for as long
    // as the structure listens.
    engine::Subscription subCompletadas_;
    engine::Subscription subTerminada_;
};
