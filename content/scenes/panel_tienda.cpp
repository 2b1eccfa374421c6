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

engine::RectTransform& En(engine::GameObject& o, glm::vec2 posicion, glm::vec2 tamaño) {
    engine::RectTransform& rt = engine::ensureRectTransform(o);
    rt.setAnchoredPosition(posicion);
    rt.setSizeDelta(tamaño);
    return rt;
}

// A card: the reward's picture and, under it, what was granted.
engine::GameObject& PlantillaDeCarta(const char* nombre) {
    engine::GameObject& carta = engine::GameObject::createTemplate(nombre);
    En(carta, {0, 0}, {160, 220});
    engine::GameObject& imagen = engine::GameObject::createTemplate("Imagen");
    imagen.transform().setParent(&carta.transform(), false);
    En(imagen, {0, 20}, {140, 160});
    // Pointer events reach a card only once it has landed in the stack.
    imagen.addComponent<engine::Image>().raycastTarget = false;
    engine::GameObject& texto = engine::GameObject::createTemplate("Texto");
    texto.transform().setParent(&carta.transform(), false);
    En(texto, {0, -90}, {140, 30});
    texto.addComponent<engine::Text>();
    return carta;
}

}  // namespace

Scr_ShopManager& ConstruirPanelTienda(engine::GameObject& panel) {
    return ConReferencias<Scr_ShopManager>("Tienda", [&](Scr_ShopManager& t) {
        for (std::size_t i = 0; i < kSobresEnVenta.size(); ++i) {
            engine::GameObject& b = Elemento("BotonSobre " + std::to_string(i + 1), &panel);
            En(b, {-300.0f + 300.0f * static_cast<float>(i), -60}, {200, 280});
            b.addComponent<engine::Image>();
            t.packButtons.push_back(&b.addComponent<engine::Button>());
            t.availablePacks.push_back(
                engine::DefinitionAssets::load<Scrb_StickerPackData>(kSobresEnVenta[i]));
        }
        t.boughtButtonTarget = &En(Elemento("DestinoSobre", &panel), {-480, 0}, {200, 280});
        t.lbl_packName = &Texto("NombreSobre", &panel);
        t.lbl_description = &Texto("DescripcionSobre", &panel);
        t.lbl_coinCost = &Texto("PrecioSobre", &panel);
        engine::GameObject& revelado = Elemento("PanelRevelado", &panel);
        revelado.setActive(false);
        t.rewardRevealPanel = &revelado;
        t.cardSpotlight = &En(Elemento("FocoCarta", &revelado), {120, 60}, {160, 220});
        t.cardStackArea = &En(Elemento("PilaCartas", &revelado), {120, -220}, {600, 140});
        t.rewardItemPrefab = &PlantillaDeCarta("CartaRecompensa");
        t.rewardItemPrefabCharacter = &PlantillaDeCarta("CartaPersonaje");
        engine::AudioSource& voz = t.gameObject().addComponent<engine::AudioSource>();
        voz.playOnAwake = false;
        t.audioSource = &voz;
        t.revealSound = engine::AudioLibrary::add("Tienda_Revelar", 0.4f);
    });
}

}  // namespace content
