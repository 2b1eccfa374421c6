#include "content/scenes/macetas.h"

#include <string>

#include "ai/Scr_DetectionRange.h"
#include "ai/Scr_PotInteraction.h"
#include "content/scenes/construccion_ui.h"
#include "content/templates/plant_templates.h"
#include "data/Scrb_PlantData.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/io/definition_assets.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/selectable.h"

namespace content {

namespace {

constexpr float kRadioDeteccion = 2.5f;
constexpr float kAltoBoton = 48;

engine::GameObject& Hijo(engine::GameObject& padre, const std::string& nombre) {
    engine::GameObject& h = engine::GameObject::create(nombre);
    h.transform().setParent(&padre.transform(), false);
    return h;
}

// One button per offered plant: its icon, its name and the owned count.
void Panel(Scr_PotInteraction& pot, engine::GameObject& lienzo, const std::string& nombre) {
    engine::GameObject& panel = Elemento("Panel " + nombre, &lienzo);
    engine::GameObject& fondo = Elemento("Fondo", &panel);
    for (std::size_t i = 0; i < pot.availablePlants.size(); ++i) {
        engine::GameObject& b = Elemento("Boton " + std::to_string(i + 1), &fondo);
        engine::ensureRectTransform(b).setAnchoredPosition({0, -kAltoBoton * static_cast<float>(i)});
        b.addComponent<engine::Image>();
        b.addComponent<engine::Button>();
        Texto("Nombre", &b);
        Texto("Cantidad", &b);
    }
    pot.selectionPanel = &panel;
    pot.selectionBackground = &fondo.transform();
    engine::Text& aviso = Texto("Aviso " + nombre, &lienzo);
    aviso.text = "E: plantar";
    pot.interactionPrompt = &aviso.gameObject();
}

}  // namespace

void AgregarMacetas(engine::RectTransform& canvas) {
    registerPlantTemplates(engine::Engine::get());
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
        engine::GameObject& punto = Hijo(o, "PuntoDePlanta");
        punto.transform().setLocalPosition({0, 0.3f, 0});
        pot.plantSpawnPoint = &punto.transform();
        Panel(pot, canvas.gameObject(), nombre);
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
