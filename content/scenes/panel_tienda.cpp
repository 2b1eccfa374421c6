#include "content/scenes/panel_tienda.h"

#include <string>

#include "content/scenes/construccion_ui.h"
#include "engine/audio/audio_library.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/io/definition_assets.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "frontend/Scr_ShopManager.h"
#include "frontend/Scrb_StickerPackData.h"

namespace content {

namespace {

// Where the shop's layout hangs from: right of the menu's stone, so the two never overlap.
constexpr glm::vec2 kCentroTienda{0.6f, 0.5f};

engine::RectTransform& En(engine::GameObject& o, glm::vec2 posicion, glm::vec2 tamaño) {
    engine::RectTransform& rt = engine::ensureRectTransform(o);
    rt.setAnchors(kCentroTienda, kCentroTienda);
    rt.setAnchoredPosition(posicion);
    rt.setSizeDelta(tamaño);
    return rt;
}

engine::Text& Leyenda(const char* nombre, engine::GameObject& padre, glm::vec2 posicion, glm::vec2 tamaño,
                      int letra) {
    engine::Text& t = Texto(nombre, &padre);
    En(t.gameObject(), posicion, tamaño);
    t.fontSize = letra;
    t.alignment = engine::TextAnchor::MiddleCenter;
    t.raycastTarget = false;
    return t;
}

// A card: the reward's picture and, under it, what was granted.
engine::GameObject& PlantillaDeCarta(const char* nombre) {
    engine::GameObject& carta = engine::GameObject::createTemplate(nombre);
    En(carta, {0, 0}, {160, 220});
    engine::GameObject& imagen = engine::GameObject::createTemplate("Imagen");
    imagen.transform().setParent(&carta.transform(), false);
    En(imagen, {0, 20}, {140, 160}).setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // Pointer events reach a card only once it has landed in the stack.
    imagen.addComponent<engine::Image>().raycastTarget = false;
    engine::GameObject& texto = engine::GameObject::createTemplate("Texto");
    texto.transform().setParent(&carta.transform(), false);
    En(texto, {0, -90}, {160, 36}).setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    engine::Text& t = texto.addComponent<engine::Text>();
    t.fontSize = 24;
    t.alignment = engine::TextAnchor::MiddleCenter;
    t.color = {1.0f, 0.85f, 0.3f, 1};
    return carta;
}

}  // namespace

Scr_ShopManager& ConstruirPanelTienda(engine::GameObject& panel) {
    // The counter the packs stand on, behind everything of the panel.
    engine::GameObject& mostrador = Elemento("MostradorTienda", &panel);
    mostrador.transform().setSiblingIndex(0);
    En(mostrador, {0, 0}, {960, 520});
    Pintura(mostrador, {0.3f, 0.2f, 0.12f, 0.92f});
    // On the panel itself, so that every showing sets the packs up anew and hiding it pauses a reveal.
    return ConReferenciasEn<Scr_ShopManager>(panel, [&](Scr_ShopManager& t) {
        for (std::size_t i = 0; i < kSobresEnVenta.size(); ++i) {
            engine::GameObject& b = Elemento("BotonSobre " + std::to_string(i + 1), &panel);
            En(b, {-300.0f + 300.0f * static_cast<float>(i), -60}, {200, 280});
            b.addComponent<engine::Image>();
            t.packButtons.push_back(&b.addComponent<engine::Button>());
            t.availablePacks.push_back(
                engine::DefinitionAssets::load<Scrb_StickerPackData>(kSobresEnVenta[i]));
        }
        t.boughtButtonTarget = &En(Elemento("DestinoSobre", &panel), {-360, -30}, {200, 280});
        t.lbl_packName = &Leyenda("NombreSobre", panel, {0, 205}, {900, 44}, 34);
        t.lbl_description = &Leyenda("DescripcionSobre", panel, {0, 165}, {940, 30}, 18);
        t.lbl_coinCost = &Leyenda("PrecioSobre", panel, {0, 128}, {300, 34}, 28);
        t.lbl_coinCost->color = {1.0f, 0.85f, 0.3f, 1};
        // While the reveal is up the bought pack waits at the left, under the pack's information and clear of
        // it even at its hover size, its cards come out to its right and pile up below.
        engine::GameObject& revelado = Capa("PanelRevelado", panel);
        revelado.setActive(false);
        t.rewardRevealPanel = &revelado;
        t.cardSpotlight = &En(Elemento("FocoCarta", &revelado), {60, 0}, {160, 220});
        t.cardStackArea = &En(Elemento("PilaCartas", &revelado), {100, -190}, {600, 140});
        Leyenda("CerrarSobre", revelado, {-360, -204}, {220, 30}, 18).text = "Pulsa el sobre para seguir";
        t.rewardItemPrefab = &PlantillaDeCarta("CartaRecompensa");
        t.rewardItemPrefabCharacter = &PlantillaDeCarta("CartaPersonaje");
        engine::AudioSource& voz = t.gameObject().addComponent<engine::AudioSource>();
        voz.playOnAwake = false;
        t.audioSource = &voz;
        t.revealSound = engine::AudioLibrary::clip("Tienda_Revelar");
    });
}

}  // namespace content
