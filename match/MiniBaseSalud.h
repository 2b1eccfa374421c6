#pragma once
// A secondary base that takes part only in the defend-the-bases wave: while active it is a target, shows a
// small health bar it builds in code and carries an indicator; losing it never ends the match.
#include <vector>

#include "data/IEstructuraAtacable.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_assets.h"

namespace engine {
class AudioSource;
class Camera;
class Image;
class RectTransform;
}  // namespace engine

class Scr_SpawnIndicator;

class MiniBaseSalud : public engine::Component, public IEstructuraAtacable {
public:
    HUERTO_COMPONENT(MiniBaseSalud)

    static inline engine::Event<MiniBaseSalud*> OnMiniBaseActivada;
    static inline engine::Event<MiniBaseSalud*> OnMiniBaseDestruida;

    NPC_Class estructuraClass = NPC_Class::Plant;
    float saludMaxima = 800;
    engine::Ref<engine::RectTransform> canvasIndicador;
    // Metres above the base.
    float alturaBarraSalud = 2.2f;
    // UI units.
    float anchoBarraSalud = 60;
    float altoBarraSalud = 8;
    // Camera distance at which the bar is gone; it is whole up to half of it.
    float distanciaDesvanecerBarra = 25;
    engine::Color colorSaludAlta{0, 1, 0, 1};
    engine::Color colorSaludBaja{1, 0, 0, 1};
    float duracionFlashDanio = 0.08f;
    float duracionFadeVuelta = 0.25f;
    engine::SpriteHandle iconoIndicador;
    engine::SpriteHandle spriteFlecha;
    float alturaIndicador = 3.4f;
    float tamanoIndicador = 28;
    float distanciaDesvanecerIndicador = 3;
    engine::Ref<engine::AudioSource> audioSource;
    std::vector<engine::AudioClipPtr> sonidosDanio;
    std::vector<engine::AudioClipPtr> sonidosActivacion;
    std::vector<engine::AudioClipPtr> sonidosDestruccion;
    engine::Ref<engine::GameObject> vfxActivacion;
    float duracionVfxActivacion = 2;
    engine::Ref<engine::GameObject> vfxDestruccion;
    float duracionVfxDestruccion = 2;
    engine::Ref<engine::GameObject> objetoAlDestruir;

    float saludActual = 0;
    bool activa = false;
    bool destruida = false;
    engine::Ref<engine::Camera> cam;
    engine::Ref<Scr_SpawnIndicator> indicador;
    engine::Sequence secuenciaFlash;
    engine::Ref<engine::Image> imagenFondoBarra;
    engine::Ref<engine::Image> imagenRellenoBarra;
    engine::Ref<engine::RectTransform> rtBarra;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void lateUpdate() override;

    bool EstaActiva() const override { return activa; }
    void Activar();
    void Desactivar();
    engine::Transform* ObtenerTransform() override;
    // Ignored unless active and not destroyed.
    void RecibirDanio(float cantidad) override;
    bool EstaDestruida() const override { return destruida; }
    NPC_Class GetTeamClass() const override { return estructuraClass; }
    void Curar(float cantidad);

private:
    void ConstruirBarra();
    void DestruirBarraEIndicador();
    void RefrescarBarra();
    void Flash();
    void SonidoAleatorio(const std::vector<engine::AudioClipPtr>& lista);
    void Destruir();
};
