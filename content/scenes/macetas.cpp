#include "content/scenes/macetas.h"

#include <string>

#include "ai/Scr_DetectionRange.h"
#include "ai/Scr_PotInteraction.h"
#include "content/scenes/construccion_ui.h"
#include "content/templates/plant_templates.h"
#include "data/Scrb_PlantData.h"
#include "engine/audio/audio_library.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/io/definition_assets.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"

namespace content {

namespace {

constexpr float kRadioDeteccion = 2.5f;
constexpr float kAltoBoton = 48;
constexpr float kAltoTitulo = 44;
constexpr float kAltoPie = 32;
constexpr float kAnchoPanel = 320;

engine::GameObject& Hijo(engine::GameObject& padre, const std::string& nombre) {
    engine::GameObject& h = engine::GameObject::create(nombre);
    h.transform().setParent(&padre.transform(), false);
    return h;
}

// A text across its parent at `desde` units under the parent's top, inset a little from the sides.
engine::Text& Fila(engine::Text& t, float ancho, float desde, float alto, int letra, engine::TextAnchor a) {
    Colocar(t.gameObject(), {0.5f, 1}, {0, -desde}, {ancho - 24, alto});
    t.fontSize = letra;
    t.alignment = a;
    return t;
}

// One row per offered plant on the right of the screen, clear of the crosshair: the button's image is the
// plant's icon, darkened so that its name and the owned count read on it.
void Panel(Scr_PotInteraction& pot, engine::GameObject& lienzo, const std::string& nombre) {
    const float alto = kAltoTitulo + kAltoBoton * static_cast<float>(pot.availablePlants.size()) + kAltoPie;
    engine::GameObject& panel = Elemento("Panel " + nombre, &lienzo);
    Colocar(panel, {1, 0.5f}, {-24, 0}, {kAnchoPanel, alto});
    panel.addComponent<engine::Image>().color = {0, 0, 0, 0.6f};
    Fila(Texto("Titulo", &panel), kAnchoPanel, 0, kAltoTitulo, 26, engine::TextAnchor::MiddleCenter).text =
        "Elige una planta";
    engine::GameObject& fondo = Elemento("Fondo", &panel);
    Colocar(fondo, {0.5f, 1}, {0, -kAltoTitulo}, {kAnchoPanel, kAltoBoton * 7});
    for (std::size_t i = 0; i < pot.availablePlants.size(); ++i) {
        engine::GameObject& b = Elemento("Boton " + std::to_string(i + 1), &fondo);
        Colocar(b, {0.5f, 1}, {0, -kAltoBoton * static_cast<float>(i) - 2},
                {kAnchoPanel - 16, kAltoBoton - 4});
        b.addComponent<engine::Image>().color = {0.6f, 0.6f, 0.6f, 1};
        b.addComponent<engine::Button>();
        Fila(Texto("Nombre", &b), kAnchoPanel - 16, 0, kAltoBoton - 4, 22, engine::TextAnchor::MiddleLeft);
        Fila(Texto("Cantidad", &b), kAnchoPanel - 16, 0, kAltoBoton - 4, 22, engine::TextAnchor::MiddleRight);
    }
    Fila(Texto("Pie", &panel), kAnchoPanel, alto - kAltoPie, kAltoPie, 18, engine::TextAnchor::MiddleCenter)
        .text = "Pulsa una planta · Esc: cerrar";
    pot.selectionPanel = &panel;
    pot.selectionBackground = &fondo.transform();
    engine::Text& aviso = Texto("Aviso " + nombre, &lienzo);
    Colocar(aviso.gameObject(), {0.5f, 0}, {0, 150}, {400, 40});
    aviso.fontSize = 28;
    aviso.alignment = engine::TextAnchor::MiddleCenter;
    aviso.text = "E: plantar";
    pot.interactionPrompt = &aviso.gameObject();
}

}  // namespace

void AgregarMacetas(engine::RectTransform& canvas) {
    registerPlantTemplates(engine::Engine::get());
    // The pots' panels and prompts over the HUD, so that no marker the HUD gains during the match covers an
    // open panel.
    engine::RectTransform& lienzo = LienzoEncima(canvas, "CanvasMacetas", kOrdenLienzoMacetas);
    for (std::size_t m = 0; m < kMacetasDePartida.size(); ++m) {
        const std::string nombre = "Maceta " + std::to_string(m + 1);
        engine::GameObject& o = engine::GameObject::create(nombre);
        o.transform().setPosition(kMacetasDePartida[m]);
        // Filled while inactive, so the pot starts with its panel and buttons in place.
        o.setActive(false);
        Scr_PotInteraction& pot = o.addComponent<Scr_PotInteraction>();
        for (std::string_view p : kPlantasDeMaceta)
            pot.availablePlants.push_back(engine::DefinitionAssets::load<Scrb_PlantData>(p));
        pot.audioSource = &o.addComponent<engine::AudioSource>();
        pot.openPanelSound = engine::AudioLibrary::clip("Maceta_Abrir");
        pot.selectSound = engine::AudioLibrary::clip("Maceta_Elegir");
        engine::GameObject& punto = Hijo(o, "PuntoDePlanta");
        punto.transform().setLocalPosition({0, 0.3f, 0});
        pot.plantSpawnPoint = &punto.transform();
        Panel(pot, lienzo.gameObject(), nombre);
        // The trigger moves with nothing: a kinematic body makes it see the player's body come and go.
        engine::GameObject& rango = Hijo(o, "Rango");
        // Out of the aim rays' way: the weapons aim through it.
        rango.layer = engine::LayerMask::kIgnoreRaycast;
        engine::SphereCollider& esfera = rango.addComponent<engine::SphereCollider>();
        esfera.setRadius(kRadioDeteccion);
        esfera.isTrigger = true;
        rango.addComponent<engine::RigidBody>().isKinematic = true;
        rango.addComponent<Scr_DetectionRange>();
        o.setActive(true);
    }
}

}  // namespace content
