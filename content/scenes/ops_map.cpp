/*
 * Builds the match scene entirely in code: the garden, then the camera, HUD, loading screen and
 * character spawner, then the match's objects and music, and last the looks and health bars of
 * those objects. The HUD's rectangle ties the steps together, as it is handed both to the builder
 * of the match's objects and to the dressing step that hangs bars and prompts on it. The dressing
 * step finds structures, mini bases, pots and spawners by searching for them, so it has to follow
 * their creation. While the match runs, two small components poll state: one recolours structures,
 * the other switches the loading screen off.
 */
#include "content/scenes/ops_map.h"

#include <glm/gtc/quaternion.hpp>

#include "ai/Scr_BasicNPC.h"
#include "ai/Scr_PotInteraction.h"
#include "combat/GameInput.h"
#include "combat/MobileUIControls.h"
#include "combat/Scr_PlayerUI.h"
#include "content/scenes/construccion_ui.h"
#include "content/scenes/musica_de_partida.h"
#include "content/scenes/partida_de_prueba.h"
#include "data/Scrb_CharacterSpawnData.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/fx/light.h"
#include "engine/io/definition_assets.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/render/camera.h"
#include "engine/render/shape_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_assets.h"
#include "frontend/Scr_LoadingScreen.h"
#include "frontend/Scr_MusicManager.h"
#include "match/EstructuraSalud.h"
#include "match/MiniBaseSalud.h"
#include "match/Scr_CharacterSpawner.h"
#include "match/Scr_EstructuraSpawner.h"
#include "match/Scr_EventoPostOleadas.h"
#include "match/Scr_NPCSpawner.h"
#include "match/Scr_WaveManager.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Palette;
using engine::PrimitiveKind;

// Adds a new renderer on each call without looking for an existing one, so call it once per
// object. It returns the renderer because callers often still have to lift the shape with
// `offset`.
engine::ShapeRenderer& look(GameObject& o, PrimitiveKind kind, engine::Color color,
                            glm::vec3 size = glm::vec3(1)) {
    auto& s = o.addComponent<engine::ShapeRenderer>();
    s.kind = kind;
    s.color = color;
    s.size = size;
    return s;
}

// A solid box: collider and look of the same size.
GameObject& block(const char* name, glm::vec3 centre, glm::vec3 size, engine::Color color, int layer) {
    // The size goes to the collider and to the shape, and the transform's scale is left alone, so
    // children of a block would not be stretched by it.
    GameObject& o = GameObject::create(name);
    o.layer = layer;
    o.transform().setPosition(centre);
    o.addComponent<engine::BoxCollider>().setSize(size);
    look(o, PrimitiveKind::Box, color, size);
    return o;
}

// Only the ground and the rocks get colliders here. The paths and flowers are looks alone, so they
// can be moved or resized without changing where anybody can walk.
void buildGarden() {
    using engine::LayerMask;
    // Centred half a unit down with a thickness of 1, so its top face lies at y = 0, the level
    // every other height in this map is measured from.
    block("Suelo", {0, -0.5f, 0}, {80, 1, 80}, Palette::ground, LayerMask::kGround);
    for (float x : {-6.0f, 6.0f}) {
        GameObject& path = GameObject::create("Camino");
        // A hundredth above the ground's top face, as two surfaces at the same height would
        // flicker through each other.
        path.transform().setPosition({x, 0.01f, 10});
        look(path, PrimitiveKind::Plane, Palette::path, {2.5f, 1, 50});
    }
    // A height of 2 centred at y = 1 rests each rock exactly on the ground. They share the
    // ground's layer, so whatever queries that layer hits the rocks as well as the floor.
    const glm::vec3 rocks[] = {{-4, 1, 18}, {5, 1, -12}, {-16, 1, -8}, {16, 1, -6}, {3, 1, 22}};
    for (glm::vec3 p : rocks) block("Obstaculo", p, {2, 2, 2}, Palette::neutral, LayerMask::kGround);
    for (int i = 0; i < 8; ++i) {
        GameObject& f = GameObject::create("Flor");
        // The row runs from x = -20 to -20 + 5.5 * 7 = 18.5.
        f.transform().setPosition({-20.0f + 5.5f * static_cast<float>(i), 0.3f, -16});
        look(f, PrimitiveKind::Sphere, {0.95f, 0.45f, 0.6f, 1}, glm::vec3(0.6f));
    }
    GameObject& sun = GameObject::create("Sol");
    auto& light = sun.addComponent<engine::Light>();
    light.type = engine::LightType::Directional;
    light.intensity = 0.9f;
    // glm builds the quaternion from Euler angles in radians, hence the conversion: 50 degrees
    // about x and 30 about y.
    sun.transform().setRotation(glm::quat(glm::radians(glm::vec3(50, 30, 0))));
}

GameObject& child(GameObject& parent, const char* name) {
    GameObject& o = GameObject::create(name);
    o.transform().setParent(&parent.transform(), false);
    return o;
}

// The text comes back empty. The caller either writes fixed words into it or hands its address to
// the component that fills it during play.
engine::Text& label(GameObject& hud, const char* name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                    int fontSize, engine::TextAnchor alignment) {
    GameObject& o = Elemento(name, &hud);
    Colocar(o, anchor, position, size);
    auto& text = o.addComponent<engine::Text>();
    text.fontSize = fontSize;
    text.alignment = alignment;
    return text;
}

// A visible on-screen control at a corner of the HUD; `solid` ones take pointer hits.
engine::RectTransform& control(GameObject& hud, const char* name, glm::vec2 anchor, glm::vec2 position,
                               glm::vec2 size, engine::Color color) {
    GameObject& o = Elemento(name, &hud);
    auto& rt = Colocar(o, anchor, position, size);
    o.addComponent<engine::Image>().color = color;
    return rt;
}

// Sticks, a look zone and buttons for the mobile mode, where the mouse plays a finger.
void buildTouchControls(GameObject& hud) {
    const engine::Color base{1, 1, 1, 0.25f}, knob{1, 1, 1, 0.6f}, button{1, 0.85f, 0.3f, 0.7f};
    // Added while the HUD is still inactive, so the component wakes with its references already
    // set; call this before the HUD is activated.
    auto& m = hud.addComponent<MobileUIControls>();
    // Zero alpha keeps the zone invisible. At the 1280 by 720 reference it measures half the width
    // and half the height of the screen.
    m.freeLookZone = &control(hud, "ZonaMirar", {1, 1}, {0, 0}, {640, 360}, {0, 0, 0, 0});
    m.moveJoystickBase = &control(hud, "BaseMover", {0, 0}, {40, 40}, {200, 200}, base);
    // The knob is a child of its base, so its position is an offset from the base's middle and it
    // follows if the base is moved.
    m.moveJoystickHandle =
        &control(m.moveJoystickBase->gameObject(), "PomoMover", {0.5f, 0.5f}, {0, 0}, {70, 70}, knob);
    m.lookJoystickBase = &control(hud, "BaseMirar", {1, 0}, {-40, 120}, {200, 200}, base);
    m.lookJoystickHandle =
        &control(m.lookJoystickBase->gameObject(), "PomoMirar", {0.5f, 0.5f}, {0, 0}, {70, 70}, knob);
    // Against a base of half-width 100 and a knob of half-width 35, a knob pushed 70 from the
    // middle reaches 105, just past the base's edge. Resize the three together.
    m.moveJoystickRadius = m.lookJoystickRadius = 70;
    // Each touch button is paired with a key code, Space here and R for the reload below.
    m.botonSalto = {&control(hud, "Saltar", {1, 0}, {-280, 40}, {80, 80}, button), engine::KeyCode::Space,
                    false};
    m.botonRecarga = {&control(hud, "Recargar", {1, 0}, {-380, 40}, {80, 80}, button), engine::KeyCode::R,
                      false};
}

// The overlay goes once loading ends: the screen only sets its animator's trigger, and this map's overlay
// has no clip that would hide it.
class OcultarAlTerminarCarga : public engine::Component {
public:
    HUERTO_COMPONENT(OcultarAlTerminarCarga)
    engine::Ref<Scr_LoadingScreen> pantalla;
    // Runs on the very panel it switches off, so the image, the label and the tip disappear
    // together. With no screen assigned the overlay is left as it is.
    void update() override {
        if (const Scr_LoadingScreen* p = pantalla.get(); p && p->cargaTerminada)
            gameObject().setActive(false);
    }
};

// Over the whole screen, the match's own screens and indicators included, until the match may start; a
// restart from the pause menu skips it.
void buildLoadingScreen() {
    GameObject& lienzo = GameObject::create("CanvasCarga");
    // A canvas of its own lets this number decide what it covers. It has to stay higher than the
    // order of the canvases that should remain hidden while loading.
    lienzo.addComponent<engine::Canvas>().sortingOrder = 10;
    engine::ensureRectTransform(lienzo);
    GameObject& panel = Capa("PantallaDeCarga", lienzo);
    panel.setActive(false);  // wired before it wakes
    panel.addComponent<engine::Image>().color = {0.08f, 0.12f, 0.08f, 1};
    label(panel, "Cargando", {0.5f, 0.5f}, {0, 40}, {400, 60}, 40, engine::TextAnchor::MiddleCenter).text =
        "Cargando...";
    auto& carga = panel.addComponent<Scr_LoadingScreen>();
    carga.textoConsejo =
        &label(panel, "Consejo", {0.5f, 0}, {0, 80}, {800, 60}, 24, engine::TextAnchor::MiddleCenter);
    // Nothing links these words to the rules they describe: a change to the reload key or to how
    // the waves start needs its tip changed here too.
    carga.consejos = {"Mantén E junto a un huerto para levantarlo: el primero empieza las oleadas.",
                      "Las lápidas siguen invocando zombis hasta que las destruyes.",
                      "Planta defensores en las macetas: luchan a tu lado.",
                      "Recarga con R antes de que llegue la siguiente oleada."};
    panel.addComponent<OcultarAlTerminarCarga>().pantalla = &carga;
    panel.setActive(true);
}

// The HUD is built inactive, wired, and only then activated. Its rectangle is returned because the
// match's objects and the structures' bars are attached to it later.
engine::RectTransform& buildHudAndSpawner() {
    GameObject& camera = GameObject::create("Main Camera");
    camera.tag = "MainCamera";
    camera.addComponent<engine::Camera>();

    GameObject& hud = GameObject::create("PlayerHUD");
    hud.setActive(false);  // wired before it wakes
    hud.addComponent<engine::Canvas>();
    // The canvas makes its rectangle only when it wakes; the elements need it now to anchor against.
    engine::ensureRectTransform(hud);
    auto& scaler = hud.addComponent<engine::CanvasScaler>();
    scaler.uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
    // Sizes and positions in the HUD are in units of this resolution. On a 1920 by 1080 screen the
    // scale is 1.5, so the 72-unit heart covers 108 pixels.
    scaler.referenceResolution = {1280, 720};
    auto& ui = hud.addComponent<Scr_PlayerUI>();
    // The heart and the health under one layer, which the KO and defeat screens hide.
    GameObject& vida = Capa("VidaUI", hud);
    ui.vidaUIContainer = &vida;
    GameObject& heart = Elemento("Corazon", &vida);
    Colocar(heart, {0, 1}, {24, -24}, {72, 72});
    auto& heartImage = heart.addComponent<engine::Image>();
    heartImage.color = {0.9f, 0.15f, 0.2f, 1};
    ui.heartImageContainer = &heartImage;
    // Listed from the full heart down to the low one. Only the position in the list tells them
    // apart, so keep the order when replacing a sprite.
    ui.hudHeart = {engine::UiAssets::addSprite("CorazonLleno", 64, 64),
                   engine::UiAssets::addSprite("CorazonMedio", 64, 64),
                   engine::UiAssets::addSprite("CorazonBajo", 64, 64)};
    ui.healthText = &label(vida, "Vida", {0, 1}, {108, -36}, {200, 48}, 36, engine::TextAnchor::UpperLeft);
    ui.ammoTexto = &label(hud, "Municion", {1, 0}, {-24, 24}, {260, 48}, 32, engine::TextAnchor::LowerRight);
    // Starts at 72, where the ammunition text ends (24 up plus 48 high), so the two lines stack
    // without overlapping.
    ui.armaTexto = &label(hud, "Arma", {1, 0}, {-24, 72}, {320, 40}, 24, engine::TextAnchor::LowerRight);
    GameObject& spinner = Elemento("Recarga", &hud);
    Colocar(spinner, {1, 0}, {-300, 24}, {40, 40});
    auto& spin = spinner.addComponent<engine::Image>();
    // A filled image can be drawn in part, which is what lets it show progress.
    spin.type = engine::ImageType::Filled;
    spin.color = {1, 1, 1, 0.8f};
    ui.reloadSpinner = &spin;
    GameObject& cross = Elemento("Mira", &hud);
    // With the pivot in its middle, the sight extends 5 units each way from the exact centre of
    // the screen.
    Colocar(cross, {0.5f, 0.5f}, {0, 0}, {10, 10}).setPivot({0.5f, 0.5f});
    auto& crossImage = cross.addComponent<engine::Image>();
    ui.crosshairImage = &crossImage;
    // Asked once, while the scene is being built: a later change of mode adds or removes no
    // controls in this HUD. It must come before the activation below.
    if (GameInput::IsMobile()) buildTouchControls(hud);
    hud.setActive(true);
    buildLoadingScreen();

    // The character chosen in the menus, or the first plant when the map is launched on its own.
    auto& spawner = GameObject::create("SpawnerPersonaje").addComponent<Scr_CharacterSpawner>();
    spawner.transform().setPosition({0, 1, -6});
    spawner.fallbackCharacter = engine::DefinitionAssets::load<Scrb_CharacterSpawnData>(kPersonajePorDefecto);
    // The rectangle was already made above, before the elements needed it; this hands the same one
    // out.
    return engine::ensureRectTransform(hud);
}

// Shows a structure's state: grey until raised (a mini base: until active), blue while standing (a mini base:
// orange), dark once destroyed.
class AspectoEstructura : public engine::Component {
public:
    // Exactly one of `estructura` and `miniBase` is set by the code that adds this component, and
    // that choice selects the set of colours. If both were set, the structure would win.
    HUERTO_COMPONENT(AspectoEstructura)
    engine::Ref<EstructuraSalud> estructura;
    engine::Ref<MiniBaseSalud> miniBase;
    engine::Ref<engine::ShapeRenderer> forma;
    // Reads the state every frame, so nobody has to announce a change. Without a shape it does
    // nothing, and once the watched object is gone the last colour stays.
    void update() override {
        engine::ShapeRenderer* f = forma.get();
        if (!f) return;
        // Destruction is tested first, so a structure that was raised and then destroyed turns
        // dark even if its raised flag remains set.
        if (const EstructuraSalud* e = estructura.get())
            f->color = e->EstaDestruida()       ? Palette::structureDown
                       : e->estructuraLevantada ? Palette::structureRaised
                                                : Palette::neutral;
        else if (const MiniBaseSalud* b = miniBase.get())
            f->color = b->EstaDestruida() ? Palette::structureDown
                       : b->EstaActiva()  ? engine::Color{0.95f, 0.6f, 0.2f, 1}
                                          : Palette::neutral;
    }
};

// A structure's health bar in the top right corner, one row per structure, shown once it is raised; and
// its prompt over the bottom of the screen, with the ring that fills while the key is held.
engine::GameObject& BarraYAvisoDeHuerto(EstructuraSalud& e, engine::RectTransform& canvas, int i) {
    engine::GameObject& fila = Elemento("Barra " + e.gameObject().name, &canvas.gameObject());
    // Each row sits 40 below the previous one: -24, -64, -104 and so on. As a row is 32 high, 8
    // units stay free between them.
    Colocar(fila, {1, 1}, {-24, -24 - 40 * static_cast<float>(i)}, {280, 32});
    fila.addComponent<engine::Image>().color = {0, 0, 0, 0.45f};
    engine::Text& nombre = Texto("Nombre", &fila);
    Colocar(nombre.gameObject(), {0, 0.5f}, {10, 0}, {100, 28});
    nombre.text = e.gameObject().name;
    nombre.fontSize = 20;
    nombre.alignment = engine::TextAnchor::MiddleLeft;
    engine::GameObject& relleno = Elemento("Relleno", &fila);
    // The name's 100 and the bar's 160 use 260 of the row's 280 units, and the rest is margin, so
    // widening one means narrowing the other.
    Colocar(relleno, {1, 0.5f}, {-8, 0}, {160, 16});
    engine::Image& barra = relleno.addComponent<engine::Image>();
    barra.type = engine::ImageType::Filled;
    barra.fillMethod = engine::FillMethod::Horizontal;
    // The structure keeps the handles to its fill and its row, and drives both from here on.
    e.barraRelleno = &barra;
    e.contenedorBarraPadre = fila.getComponent<engine::RectTransform>();

    engine::GameObject& aviso = Elemento("Aviso " + e.gameObject().name, &canvas.gameObject());
    // Every structure's prompt takes this same spot, so they are readable only while one at a time
    // is shown.
    Colocar(aviso, {0.5f, 0}, {0, 190}, {560, 48});
    aviso.addComponent<engine::Image>().color = {0, 0, 0, 0.45f};
    engine::Text& texto = Texto("Texto", &aviso);
    // Shifted 24 to the right to make room for the ring: the text spans 54 to 554 of the 560
    // units, and the ring 8 to 44.
    Colocar(texto.gameObject(), {0.5f, 0.5f}, {24, 0}, {500, 44});
    texto.text = "Mantén E para levantar el huerto";
    texto.fontSize = 26;
    texto.alignment = engine::TextAnchor::MiddleCenter;
    engine::GameObject& anillo = Elemento("Carga", &aviso);
    Colocar(anillo, {0, 0.5f}, {8, 0}, {36, 36});
    engine::Image& carga = anillo.addComponent<engine::Image>();
    carga.type = engine::ImageType::Filled;
    carga.fillMethod = engine::FillMethod::Radial360;
    carga.color = {1, 0.85f, 0.2f, 1};
    e.promptUI = &aviso;
    e.contenedorPromptUI = aviso.getComponent<engine::RectTransform>();
    e.imagenCargaCircular = &carga;
    // Only the row is returned, because the caller registers it to be hidden after the waves. The
    // prompt remains the structure's business.
    return fila;
}

// The match's objects come without looks or bodies: give them theirs, and the structures their bars and
// prompts on the HUD.
void vestirPartida(engine::RectTransform& hud) {
    using engine::LayerMask;
    // Numbers the rows in the order the search yields the structures, whatever their names.
    int fila = 0;
    // May be null in a match without a wave manager; the bars are then built all the same but not
    // registered for hiding.
    Scr_WaveManager* oleadas = engine::findFirst<Scr_WaveManager>(true);
    for (EstructuraSalud* e : engine::findAll<EstructuraSalud>(true)) {
        engine::GameObject& barra = BarraYAvisoDeHuerto(*e, hud, fila++);
        // Once every wave is over the structures are no longer at stake: their bars leave the screen.
        if (oleadas) oleadas->uiParaOcultarAlCompletar.push_back(&barra);
        GameObject& o = e->gameObject();
        // In this function cylinders and capsules are lifted by their full y size and boxes by
        // half of it (1.5 for 1.5 here, 0.6 for 1.2 below). Change size and offset together, or
        // the shape sinks into the ground or floats.
        auto& shape = look(o, PrimitiveKind::Cylinder, Palette::neutral, {2, 1.5f, 2});
        shape.offset = {0, 1.5f, 0};
        auto& body = o.addComponent<engine::CapsuleCollider>();
        // Same centre as the look, so the body and what the player sees stay aligned.
        body.setCenter({0, 1.5f, 0});
        auto& aspecto = o.addComponent<AspectoEstructura>();
        aspecto.estructura = e;
        aspecto.forma = &shape;
    }
    for (MiniBaseSalud* b : engine::findAll<MiniBaseSalud>(true)) {
        auto& shape = look(b->gameObject(), PrimitiveKind::Box, Palette::neutral, {2.5f, 1.2f, 2.5f});
        shape.offset = {0, 0.6f, 0};
        auto& aspecto = b->gameObject().addComponent<AspectoEstructura>();
        // Leaving `estructura` unset is what makes the component use the mini base's colours.
        aspecto.miniBase = b;
        aspecto.forma = &shape;
    }
    for (Scr_PotInteraction* m : engine::findAll<Scr_PotInteraction>(true))
        look(m->gameObject(), PrimitiveKind::Cylinder, {0.6f, 0.35f, 0.2f, 1}, {0.9f, 0.3f, 0.9f}).offset = {
            0, 0.3f, 0};
    for (Scr_EstructuraSpawner* l : engine::findAll<Scr_EstructuraSpawner>(true))
        look(l->gameObject(), PrimitiveKind::Box, {0.45f, 0.45f, 0.5f, 1}, {1, 1.4f, 0.35f}).offset = {
            0, 0.7f, 0};
    // The look goes on the prefab itself, so zombies later created from it come with one. That
    // requires dressing the prefabs before the first spawn. Entries without a prefab are skipped.
    if (Scr_NPCSpawner* spawner = engine::findFirst<Scr_NPCSpawner>(true))
        for (auto& entrada : spawner->listaPrefabsNPC)
            if (GameObject* t = entrada.prefab.get())
                look(*t, PrimitiveKind::Capsule, Palette::zombie, {0.9f, 1, 0.9f}).offset = {0, 1, 0};
    // The post-wave event's target zone: a pad with a post at each corner, seen from across the garden.
    if (const Scr_EventoPostOleadas* evento = engine::findFirst<Scr_EventoPostOleadas>(true))
        if (const engine::BoxCollider* zona =
                evento->zonaObjetivo ? evento->zonaObjetivo->gameObject().getComponent<engine::BoxCollider>()
                                     : nullptr) {
            GameObject& o = zona->gameObject();
            // Half the collider's size gives every measure below, so the marker follows when the
            // zone is resized. A 6 by 4 by 6 zone gives (3, 2, 3).
            const glm::vec3 medio = zona->size() * 0.5f;
            const engine::Color cian{0, 0.85f, 0.9f, 1};
            // The object's origin is the middle of the box, so the pad goes down to its floor:
            // with a half-height of 2 the offset is 0.03 - 2 = -1.97, and the pad, 0.06 thick,
            // rests on -2.
            look(o, PrimitiveKind::Box, cian, {medio.x * 2, 0.06f, medio.z * 2}).offset = {0, 0.03f - medio.y,
                                                                                           0};
            // The two loops pair each side in x with each side in z: for the same zone, posts at
            // (-3, -3), (-3, 3), (3, -3) and (3, 3).
            for (float x : {-medio.x, medio.x})
                for (float z : {-medio.z, medio.z}) {
                    GameObject& poste = child(o, "PosteZona");
                    // Local to the zone, so the posts move with it. For a half-height of 2 the
                    // centre is at -1.25, which puts the foot of the post on the box's floor,
                    // level with the pad.
                    poste.transform().setLocalPosition({x, 0.75f - medio.y, z});
                    look(poste, PrimitiveKind::Cylinder, cian, {0.25f, 0.75f, 0.25f});
                }
        }
}

}  // namespace

void ConstruirOpsMap() {
    buildGarden();
    engine::RectTransform& hud = buildHudAndSpawner();
    ConstruirObjetosDePartida(hud);
    // The reference is kept because the event, which exists by now, may need it. A match without
    // that event still gets its music.
    Scr_MusicManager& musica = AgregarMusicaDePartida();
    // The post-wave event fades the match's music out as the match ends.
    if (Scr_EventoPostOleadas* evento = engine::findFirst<Scr_EventoPostOleadas>(true))
        evento->musicManager = &musica;
    // Has to stay last: an object created after this call would remain without look, bar or
    // prompt.
    vestirPartida(hud);
}

}  // namespace content
