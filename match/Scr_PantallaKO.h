#pragma once
// The KO screen: when the watched player goes down it counts down in real time and offers to spend one
// auto-revive item to get up at once, a few times per match; with none left, or at the end of the count,
// it hands over to the defeat screen.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine {
class Button;
class CanvasGroup;
class Text;
}  // namespace engine

class Scr_PlayerStats;

class Scr_PantallaKO : public engine::Component {
public:
    HUERTO_COMPONENT(Scr_PantallaKO)

    engine::Ref<engine::GameObject> panelKO;
    engine::Ref<engine::Text> textoCountdown;
    engine::Ref<engine::Text> textoAutorevivirCantidad;
    engine::Ref<engine::Text> textoRestantes;
    engine::Ref<engine::Button> botonAutorevivir;
    // Seconds of real time.
    float duracionKO = 99;
    int maxRevividasPorPartida = 3;

    engine::Ref<Scr_PlayerStats> playerStats;
    float tiempoRestante = 0;
    bool contando = false;
    engine::Ref<engine::CanvasGroup> cgPanel;
    int revividasRestantes = 0;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

    void AsignarJugador(Scr_PlayerStats* stats);
    void MostrarPanelKO();
    void ActualizarTextoCantidad(int cantidad);
    void OnClickAutorevivir();
    void ReiniciarIntentos();

private:
    void MostrarPanel(bool visible);
    void ActualizarTextoRestantes();
    void ActualizarBoton(int cantidad);
    void SoltarJugador();
    // The KO is over: panel hidden, and the HUD's displays back unless the defeat screen keeps them away.
    void TerminarCuenta(bool mostrarHUD);

    engine::Subscription subAsignado_;
    engine::Subscription subCantidad_;
    engine::Subscription subBoton_;
    engine::Subscription subCaido_;
};
