#pragma once
// The title screen: on its trigger the parallax layers slide aside, the signs drop in with a damped
// bounce, the sky turns to its final angle, and after a fixed time the title objects switch off.
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/fx/material.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

class TitleScreenScroll : public engine::Component {
public:
    HUERTO_COMPONENT(TitleScreenScroll)

    struct ParallaxLayer {
        engine::Ref<engine::RectTransform> obj;
        float targetX = 0;
        bool snapRightEdge = false;  // targetX is computed so the right edges meet
    };

    std::vector<ParallaxLayer> layers;
    engine::Ref<engine::GameObject> mainMenuLapida;
    engine::Ref<engine::Button> triggerButton;
    std::vector<engine::Ref<engine::GameObject>> objetosAPagarAlFinal;
    std::vector<engine::Ref<engine::RectTransform>> objetosQueCaen;
    float caidaVelocidad = 3;
    float caidaOffsetArriba = 400;    // anchored units above the sign's place
    float caidaReboteFuerza = 0.15f;  // fraction of caidaOffsetArriba
    float caidaReboteVelocidad = 8;
    engine::AudioClipPtr sonidoCaida;
    float volumenCaida = 0.4f;
    bool rotarSkybox = false;
    float skyboxRotacionInicial = 340;  // degrees
    float skyboxRotacionFinal = 360;
    bool restaurarSkyboxOriginalAlSalir = true;
    bool rotacionContinua = false;
    float velocidadRotacionContinua = 1;  // degrees per second
    static constexpr float DURATION = 2;

    std::shared_ptr<engine::Material> skyboxInstancia;
    std::shared_ptr<engine::Material> skyboxOriginal;
    bool enRotacionContinua = false;
    bool hasScrolled = false;

    void OnButtonClicked();

    void start() override;
    void update() override;
    void onDestroy() override;

private:
    void StartScroll();
    float CalculateRightEdgeX(engine::RectTransform& obj) const;
    engine::Routine MoveLayer(ParallaxLayer layer);
    engine::Routine CaerCartel(engine::Ref<engine::RectTransform> sign, bool sound);
    engine::Routine RotarSkyboxCoroutine();
    engine::Routine FinalizarDespuesDe(float seconds);

    engine::Subscription clickSubscription_;
};
