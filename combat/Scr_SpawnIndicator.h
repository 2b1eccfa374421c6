#pragma once
// A screen-space icon marking a stored world point: kept at the screen edge with an optional arrow when the
// point is off screen or behind the camera, faded as the camera comes near and, unless persistent, shown
// for a while, faded out and destroyed. Used by structures, spawners, NPCs and the post-wave event.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/math/color.h"
#include "engine/ui/ui_assets.h"

namespace engine {
class Camera;
class Canvas;
class Image;
class RectTransform;
}  // namespace engine

class Scr_SpawnIndicator : public engine::Component {
public:
    HUERTO_COMPONENT(Scr_SpawnIndicator)

    // UI units, square.
    float tamanoFlecha = 40;
    // The arrow's distance from the icon centre (UI units).
    float radioFlecha = 60;
    // Degrees added to the arrow's direction, for sprites that do not point along +x.
    float offsetRotacionFlecha = 90;
    // None means no arrow.
    engine::SpriteHandle spriteFlecha;

    float tamanoIndicador = 0;
    // Metres; the icon is clear at the camera and opaque from here on. 0 or less: no proximity fade.
    float distanciaDesvanecer = 0;
    float tiempoVisible = 0;
    float tiempoFadeOut = 0;
    bool persistente = false;
    float alturaGuardada = 0;

    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::RectTransform> canvasIndicador;
    engine::Ref<engine::Canvas> canvasRaiz;
    engine::Ref<engine::Image> imagen;
    engine::Ref<engine::Image> imagenFlecha;
    engine::Ref<engine::RectTransform> rtImagen;
    engine::Ref<engine::RectTransform> rtFlecha;

    // Already raised by alturaGuardada. The indicator never follows its object: Reubicar moves it.
    glm::vec3 anchorMundo{0.0f};
    float alphaVida = 1;
    float alphaCercania = 1;

    // Called once, right after the component is added. The colour's transparency is ignored.
    void Inicializar(engine::SpriteHandle icono, engine::RectTransform* canvasDestino,
                     engine::SpriteHandle iconoFlecha, bool modoPersistente, float altura,
                     engine::Color color, float tiempoVis, float tiempoFade, float tamanoFijo,
                     float distDesvanecer);
    // Shows the indicator at a new point, persistent and fully visible from now on; a running fade is
    // called off. An arrow sprite is kept, but shown only when the indicator was made with an arrow.
    void Reubicar(const glm::vec3& posicion, engine::SpriteHandle nuevoIcono = nullptr,
                  std::optional<engine::Color> nuevoColor = std::nullopt,
                  engine::SpriteHandle nuevaFlecha = nullptr);
    void CambiarSprite(engine::SpriteHandle sprite);
    // Red, green and blue only: the transparency belongs to the fades.
    void CambiarColor(engine::Color color);
    // Hiding holds until shown again: the placement does not bring the arrow back meanwhile.
    void SetVisibleInmediato(bool visible);
    void FadeYDestruir(float duracion);

    engine::Routine RutinaVida();

    void lateUpdate() override;
    void onDestroy() override;

private:
    engine::Image& crearImagen(const char* nombre, engine::SpriteHandle sprite, engine::Color color,
                               float tamano);
    void iniciarVida();
    void destruirImagenes();

    bool ocultoAMano_ = false;
    // FadeYDestruir may start a second life routine beside a running one; the first to end destroys.
    std::vector<engine::RoutineHandle> rutinasVida_;
};
