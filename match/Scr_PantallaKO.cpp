/*
 * Runs the countdown between a player going down and either a revival or the defeat.
 * AsignarJugador subscribes to the player's OnPlayerDown, which opens the panel through
 * MostrarPanelKO; update then counts until a click on the button or the end of the time closes it
 * through TerminarCuenta. They share contando: while it is false, frames and clicks do nothing.
 * Changes to the item count or to the revivals left both pass through ActualizarBoton, which keeps
 * the button in step.
 */
#include "match/Scr_PantallaKO.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "combat/Scr_PlayerStats.h"
#include "combat/Scr_PlayerUI.h"
#include "data/GameState.h"
#include "data/Scr_AutorevivirInventory.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "match/Scr_PantallaDerrota.h"

namespace {
void mostrarHUD(bool visible) {
    if (Scr_PlayerUI* ui = Scr_PlayerUI::Instance()) ui->SetVisibilidadUIVidaYHabilidades(visible);
}
// A defeat that has already begun ignores this call, even while it is still in its opening wait.
void derrotaInmediata() {
    if (Scr_PantallaDerrota* d = Scr_PantallaDerrota::Instance()) d->ManejarDerrotaInmediata();
}
}  // namespace

void Scr_PantallaKO::awake() {
    if (engine::GameObject* p = panelKO.get()) {
        engine::CanvasGroup* g = p->getComponent<engine::CanvasGroup>();
        cgPanel = g ? g : &p->addComponent<engine::CanvasGroup>();
    }
    MostrarPanel(false);
}

void Scr_PantallaKO::onEnable() {
    subAsignado_ = Scr_PlayerUI::OnPlayerAssigned.add([this](Scr_PlayerStats* s) { AsignarJugador(s); });
    subCantidad_ =
        Scr_AutorevivirInventory::OnCantidadCambiada.add([this](int c) { ActualizarTextoCantidad(c); });
    if (engine::Button* b = botonAutorevivir.get())
        subBoton_ = b->onClick.add([this] { OnClickAutorevivir(); });
    // A player assigned before this screen subscribed raised the event unheard, so the current one
    // is picked up here.
    if (Scr_PlayerUI* ui = Scr_PlayerUI::Instance())
        if (Scr_PlayerStats* s = ui->playerStats.get()) AsignarJugador(s);
}

void Scr_PantallaKO::onDisable() {
    Scr_PlayerUI::OnPlayerAssigned.remove(subAsignado_);
    Scr_AutorevivirInventory::OnCantidadCambiada.remove(subCantidad_);
    if (engine::Button* b = botonAutorevivir.get()) b->onClick.remove(subBoton_);
    SoltarJugador();
}

// Runs before each new assignment and on disable, so a player no longer watched cannot open the
// panel.
void Scr_PantallaKO::SoltarJugador() {
    if (Scr_PlayerStats* s = playerStats.get()) s->OnPlayerDown.remove(subCaido_);
    subCaido_ = {};
}

void Scr_PantallaKO::AsignarJugador(Scr_PlayerStats* stats) {
    SoltarJugador();
    playerStats = stats;
    if (stats) subCaido_ = stats->OnPlayerDown.add([this] { MostrarPanelKO(); });
    // Each assignment, even of the same player, starts again with the full number of revivals.
    revividasRestantes = maxRevividasPorPartida;
    ActualizarTextoRestantes();
}

void Scr_PantallaKO::ReiniciarIntentos() {
    revividasRestantes = maxRevividasPorPartida;
    ActualizarTextoRestantes();
}

void Scr_PantallaKO::MostrarPanelKO() {
    if (GameState::pantallaDerrota) return;
    // Only the revivals left are checked here, not the items: with none in the inventory the panel
    // still opens and counts, its button disabled. With a maximum of 3, the fourth time down goes
    // straight to the defeat.
    if (revividasRestantes <= 0) {
        derrotaInmediata();
        return;
    }
    contando = true;
    tiempoRestante = duracionKO;
    MostrarPanel(true);
    ActualizarTextoCantidad(Scr_AutorevivirInventory::GetCantidad());
    ActualizarTextoRestantes();
    mostrarHUD(false);
    engine::Cursor::setLockState(engine::CursorLockMode::None);
    engine::Cursor::setVisible(true);
}

void Scr_PantallaKO::update() {
    if (!contando) return;
    // The defeat has taken over (a structure fell meanwhile): the KO has nothing left to decide.
    if (GameState::pantallaDerrota) {
        TerminarCuenta(false);
        return;
    }
    tiempoRestante -= engine::Time::unscaledDeltaTime();
    // Rounding up shows 99 for 98.2 and keeps 0 for when the time is up; the max stops a long last
    // frame from showing a negative number.
    if (engine::Text* t = textoCountdown.get())
        t->text = std::to_string(static_cast<int>(std::ceil(std::max(tiempoRestante, 0.0f))));
    if (tiempoRestante <= 0) {
        // Closing the count first clears contando, so the hand-over happens once; RutinaDerrota
        // hides the HUD again itself.
        TerminarCuenta(true);
        derrotaInmediata();
    }
}

void Scr_PantallaKO::TerminarCuenta(bool mostrarHUDOtraVez) {
    contando = false;
    MostrarPanel(false);
    if (mostrarHUDOtraVez) mostrarHUD(true);
}

void Scr_PantallaKO::OnClickAutorevivir() {
    // These checks come before Usar, which spends the item, so a click that cannot revive costs
    // nothing.
    if (!contando || GameState::pantallaDerrota || revividasRestantes <= 0) return;
    // A refused use leaves the countdown running and the revivals untouched.
    if (!Scr_AutorevivirInventory::Usar(1)) return;
    revividasRestantes--;
    ActualizarTextoRestantes();
    TerminarCuenta(true);
    if (Scr_PlayerStats* s = playerStats.get()) s->Revivir();
    engine::Cursor::setLockState(engine::CursorLockMode::Locked);
    engine::Cursor::setVisible(false);
}

void Scr_PantallaKO::ActualizarTextoCantidad(int cantidad) {
    if (engine::Text* t = textoAutorevivirCantidad.get()) t->text = "x" + std::to_string(cantidad);
    ActualizarBoton(cantidad);
}

void Scr_PantallaKO::ActualizarTextoRestantes() {
    if (engine::Text* t = textoRestantes.get())
        t->text =
            std::to_string(revividasRestantes) + "/" + std::to_string(maxRevividasPorPartida) + " Restantes";
    ActualizarBoton(Scr_AutorevivirInventory::GetCantidad());
}

void Scr_PantallaKO::ActualizarBoton(int cantidad) {
    // Both are needed: 2 items with 0 revivals left still disable the button.
    if (engine::Button* b = botonAutorevivir.get()) b->interactable = cantidad > 0 && revividasRestantes > 0;
}

void Scr_PantallaKO::MostrarPanel(bool visible) {
    engine::CanvasGroup* g = cgPanel.get();
    if (!g) return;
    // The panel's object stays active, so alpha alone would leave an invisible panel that still
    // takes clicks; the three values change together.
    g->alpha = visible ? 1.0f : 0.0f;
    g->interactable = visible;
    g->blocksRaycasts = visible;
}
