#pragma once
// The end-of-match screen: a staged reveal (container, floor, mural, stickers, waves survived, then the
// victory or defeat banner); a few seconds later it stores the kills for the lobby and loads the next scene.
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/math/color.h"

namespace engine {
class AudioSource;
class CanvasGroup;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

class Scr_PantallaResultados : public engine::Component {
public:
    HUERTO_COMPONENT(Scr_PantallaResultados)

    static constexpr const char* kPrefKills = "LastMatchKills";

    // Seconds of game time; offsets in UI units.
    engine::Ref<engine::GameObject> contenedorUI;
    float duracionAparicionContenedor = 0.4f;
    engine::Ref<engine::RectTransform> sueloRect;
    engine::Ref<engine::CanvasGroup> sueloCanvasGroup;
    float duracionSuelo = 0.5f;
    float desplazamientoSuelo = 60;
    engine::AudioClipPtr sonidoDesplazamientoSuelo;
    engine::Ref<engine::RectTransform> muralRect;
    engine::Ref<engine::CanvasGroup> muralCanvasGroup;
    float duracionMural = 0.5f;
    float desplazamientoMural = 60;
    float esperaAntesDeMural = 0.15f;
    engine::AudioClipPtr sonidoDesplazamientoMural;
    engine::Ref<engine::Transform> pegatinasParent;
    float intervaloEntrePegatinas = 0.3f;
    float duracionColorPegatina = 0.5f;
    std::vector<engine::AudioClipPtr> sonidosPegatinas;
    engine::Ref<engine::GameObject> victoriaGO;
    engine::Ref<engine::GameObject> derrotaGO;
    engine::Ref<engine::RectTransform> victoriaRect;
    engine::Ref<engine::RectTransform> derrotaRect;
    float duracionCaidaResultado = 0.8f;
    float alturaCaidaResultado = 400;
    engine::AudioClipPtr sonidoVictoria;
    engine::AudioClipPtr sonidoDerrota;
    float esperaAntesDeResultado = 0.2f;
    float esperaAntesDeCambiarEscena = 3;
    std::string nombreEscenaSiguiente;
    engine::Ref<engine::Text> textoOleadas;
    engine::Ref<engine::CanvasGroup> textoOleadasCanvasGroup;
    std::string formatoTextoOleadas = "Oleadas superadas: {0}";
    float duracionTextoOleadas = 0.5f;
    float desplazamientoTextoOleadas = 400;
    engine::AudioClipPtr sonidoTextoOleadas;
    engine::Ref<engine::AudioSource> audioSource;

    std::vector<engine::Ref<engine::Image>> imagenesPegatinas;
    std::vector<engine::Color> coloresOriginalesPegatinas;
    int killsObtenidas = 0;

    void awake() override;

    void Mostrar(bool gano, int oleadasSuperadas, int kills);

    engine::Routine SecuenciaResultados(bool gano, int oleadasSuperadas);
    engine::Routine AnimarPegatinas();
    // horizontal: along x, else y; desdeOpuesto: enters from the right (or above) instead of the left
    // (or below).
    engine::Routine AnimarEntrada(engine::Ref<engine::RectTransform> rect,
                                  engine::Ref<engine::CanvasGroup> grupo, float distancia, float duracion,
                                  engine::AudioClipPtr clip, bool horizontal, bool desdeOpuesto);

private:
    void Reproducir(const engine::AudioClipPtr& clip);
};
