#pragma once
// The in-match pause menu: Escape (or its on-screen button) freezes time and the other audio, frees the
// cursor and hides the touch controls; its buttons resume, restart without the loading screen, go back to
// the main menu or quit.
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine {
class AudioSource;
class CanvasGroup;
class Text;
}  // namespace engine

class MenuEscape : public engine::Component {
public:
    HUERTO_COMPONENT(MenuEscape)

    engine::Ref<engine::GameObject> panelMenu;
    std::string nombreMenuPrincipal = "MenuPrincipal";
    engine::Ref<engine::AudioSource> fuenteAudio;  // never paused by the menu
    engine::AudioClipPtr sonidoPausa;
    engine::Ref<engine::Text> labelPlayerName;
    engine::Ref<engine::CanvasGroup> canvasControlesMoviles;
    bool estaActivo = false;

    void awake() override;
    void update() override;

    // Both are ignored while the defeat screen is up: it owns the pause then.
    void ReanudarJuego();
    void ToggleMenu();
    void ReiniciarJuego();
    void VolverAlMenuPrincipal();
    void SalirDelJuego();

    void PausarAudiosDeJuego(bool pausar);
    void ResetGameState();

private:
    void setTouchControlsAlpha(float alpha);
};
