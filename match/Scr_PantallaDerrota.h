#pragma once
// The defeat screen: once a defended structure falls (after 3 s of real time) or the KO screen gives up,
// it freezes the game and its audio, shows its panel and offers a restart or the main menu, both through
// a fade to black.
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {
class AudioSource;
class CanvasGroup;
class Image;
}  // namespace engine

class Scr_PantallaDerrota : public engine::Component {
public:
    HUERTO_COMPONENT(Scr_PantallaDerrota)

    // The most recently created defeat screen, or null once it is gone.
    static Scr_PantallaDerrota* Instance();

    engine::Ref<engine::GameObject> panelDerrota;
    engine::Ref<engine::AudioSource> fuenteAudio;
    engine::AudioClipPtr sonidoDerrota;
    engine::Ref<engine::Image> imagenFadeNegro;
    // Seconds of real time.
    float duracionFade = 0.6f;
    float panelFadeDuracion = 0.4f;
    float panelEscalaInicio = 0.85f;
    std::string nombreMenuPrincipal = "MenuPrincipal";

    engine::Ref<engine::CanvasGroup> cgPanel;

    void awake() override;
    void onDestroy() override;

    void ManejarDerrota();
    void ManejarDerrotaInmediata();
    void ReiniciarPartida();
    void VolverAlMenu();

    // Whether the defeat has begun (its wait included); a later start is ignored.
    bool DerrotaIniciada() const { return derrotaIniciada_; }

    engine::Routine RutinaDerrota(bool conEspera);
    engine::Routine RutinaEntradaPanel();
    engine::Routine RutinaFadeYCargar(std::string escena);

private:
    void IniciarDerrota(bool conEspera);
    void FadeYCargar(const std::string& escena);

    engine::Subscription subDestruida_;
    bool derrotaIniciada_ = false;
    engine::RoutineHandle carga_;

    static engine::Ref<Scr_PantallaDerrota> instance_;
    static const bool resetRegistered_;
};
