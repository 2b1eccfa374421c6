/*
 * Registers two scenes built in code and the player template they rely on. The first scene is a
 * panel with buttons to connect, create a room or join one by code; the second is a small ground
 * with a spawn point and a label for the room's code. The scenes are tied by name: the panel's
 * script is given the second scene's name, and that scene looks its player template up by the key
 * it was registered under. The template is therefore registered before either scene can be built.
 */
#include "content/scenes/sala_por_codigo.h"

#include "content/scenes/construccion_ui.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/net/room_service.h"
#include "engine/net/room_view.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/render/camera.h"
#include "engine/render/shape_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "netplay/InputForAdmins.h"
#include "netplay/OrlimarAI.h"
#include "netplay/Scr_GameManagerMP.h"
#include "netplay/Scr_PlayerMovementMP.h"
#include "netplay/Scr_WeaponMP.h"

namespace content {

namespace {

using engine::GameObject;

// Makes an event system along with the canvas, so call it once per scene: a second call would add
// a second one. The rect transform is ensured here because the panels and texts are parented to
// this object.
GameObject& lienzo(const char* nombre) {
    GameObject& canvas = GameObject::create(nombre);
    canvas.addComponent<engine::Canvas>();
    engine::ensureRectTransform(canvas);
    GameObject::create("EventSystem").addComponent<engine::EventSystem>();
    return canvas;
}

// A button with its label, at a row of its panel.
engine::Button& boton(const char* nombre, const char* texto, GameObject& panel, float fila) {
    GameObject& o = Elemento(nombre, &panel);
    auto& rect = *o.getComponent<engine::RectTransform>();
    rect.setSizeDelta({260, 48});
    // Rows go down from the panel's anchor in steps of 60: row 0 sits at 0 and row 1 at -60, which
    // leaves 12 units between buttons 48 high.
    rect.setAnchoredPosition({0, -60.0f * fila});
    o.addComponent<engine::Image>();
    Texto(std::string(nombre) + "_Texto", &o).text = texto;
    return o.addComponent<engine::Button>();
}

// Builds the three panels under one canvas, hands them to the script and wires its buttons.
void construirPanel() {
    GameObject& camara = GameObject::create("Main Camera");
    camara.tag = "MainCamera";
    camara.addComponent<engine::Camera>();
    GameObject::create("AdminKey").addComponent<InputForAdmins>();
    GameObject& canvas = lienzo("Canvas");

    ConReferencias<OrlimarAI>("OrlimarAI", [&](OrlimarAI& p) {
        GameObject& conectar = Elemento("pnl_connecToServer", &canvas);
        GameObject& principal = Elemento("pnl_multiplayerMain", &canvas);
        GameObject& unirse = Elemento("pnl_joinPanel", &canvas);
        p.pnl_connecToServer = &conectar;
        p.pnl_multiplayerMain = &principal;
        p.pnl_joinPanel = &unirse;
        p.btn_connectToMasterServer = &boton("btn_connectToMasterServer", "Conectar", conectar, 0);
        p.btn_createRoom = &boton("btn_createRoom", "Crear sala", principal, 0);
        p.btn_Join = &boton("btn_Join", "Unirse a una sala", principal, 1);
        GameObject& campo = Elemento("inpf_codeRoom", &unirse);
        campo.addComponent<engine::Image>();
        p.inpf_codeRoom = &campo.addComponent<engine::InputField>();
        // Row 1, as the code's input field above it keeps the position it was created with.
        p.btn_joinRoom = &boton("btn_joinRoom", "Entrar", unirse, 1);
        p.nameSceneLoaded = kEscenaJuegoDeSala;
        // Only the connect panel starts visible. These two are hidden after their buttons and
        // field have been added.
        principal.setActive(false);
        unirse.setActive(false);

        // The listeners outlive this function, so each keeps its own copy of this handle instead
        // of a reference to `p`, and a click does nothing if the handle gives null.
        const engine::Ref<OrlimarAI> yo = &p;
        auto enlazar = [&yo](engine::Button& b, void (OrlimarAI::*accion)()) {
            b.onClick.add([yo, accion] {
                if (OrlimarAI* panel = yo.get()) (panel->*accion)();
            });
        };
        enlazar(*p.btn_connectToMasterServer, &OrlimarAI::ConnectToMasterServer);
        enlazar(*p.btn_createRoom, &OrlimarAI::CreateRoom);
        enlazar(*p.btn_Join, &OrlimarAI::JoinPanel);
        enlazar(*p.btn_joinRoom, &OrlimarAI::JoinRoom);
    });
}

// Builds the playable scene; the character itself is not placed here, only handed to the manager
// as a template.
void construirJuego() {
    using engine::LayerMask;
    GameObject& camara = GameObject::create("Main Camera");
    camara.tag = "MainCamera";
    camara.addComponent<engine::Camera>();
    GameObject::create("AdminKey").addComponent<InputForAdmins>();

    GameObject& suelo = GameObject::create("Suelo");
    suelo.layer = LayerMask::kGround;
    // Half the box's height below zero, so that the ground's top lies at y = 0.
    suelo.transform().setPosition({0, -0.5f, 0});
    suelo.addComponent<engine::BoxCollider>().setSize({40, 1, 40});
    auto& look = suelo.addComponent<engine::ShapeRenderer>();
    look.kind = engine::PrimitiveKind::Box;
    // The drawn box is separate from the collider: change both sizes together or the visible
    // ground won't match the solid one.
    look.size = {40, 1, 40};
    look.color = engine::Palette::ground;

    GameObject& spawn = GameObject::create("SpawnPoint");
    // A character placed here has its ground check at 1.1 - 1 = 0.1, just above the ground's top.
    spawn.transform().setPosition({0, 1.1f, 0});
    GameObject& canvas = lienzo("Canvas");
    engine::Text& etiqueta = Texto("txt_CodeRoom", &canvas);

    ConReferencias<Scr_GameManagerMP>("GameManagerMP", [&](Scr_GameManagerMP& m) {
        m.spawnPoint = &spawn.transform();
        m.txt_CodeRoom = &etiqueta;
        // If the key isn't found, the manager's prefab is left unassigned.
        if (GameObject* t = engine::Resources::load(kPlantillaJugadorMP))
            m.playerPrefab = t->getComponent<engine::RoomView>();
    });
}

// The character every player spawns: its controller moves it only on its owner's machine.
void crearPlantilla(engine::Engine& engine) {
    using engine::LayerMask;
    GameObject& t = GameObject::createTemplate(kPlantillaJugadorMP);
    t.layer = LayerMask::kPlayer;
    t.addComponent<engine::RoomView>();
    t.addComponent<engine::CharacterController>();
    GameObject& pies = GameObject::createTemplate("GroundCheck");
    pies.transform().setParent(&t.transform(), false);
    // Relative to the character's origin, and it follows the character as its child.
    pies.transform().setLocalPosition({0, -1, 0});
    auto& look = t.addComponent<engine::ShapeRenderer>();
    look.kind = engine::PrimitiveKind::Capsule;
    look.color = engine::Palette::plant;
    auto& movimiento = t.addComponent<Scr_PlayerMovementMP>();
    movimiento.groundCheck = &pies.transform();
    // A mask with one bit per layer, unlike `layer` above, which takes the index itself: index 3
    // would give 8.
    movimiento.groundMask = 1 << LayerMask::kGround;
    t.addComponent<Scr_WeaponMP>();
    engine.registerResource(kPlantillaJugadorMP, t);
    // The same key and template as in the resources, so both lookups lead to one object.
    engine.service<engine::RoomService>().registerTemplate(kPlantillaJugadorMP, t);
}

}  // namespace

// The builders are passed as functions, not called here.
void RegistrarSalaPorCodigo(engine::Engine& engine) {
    crearPlantilla(engine);
    engine.registerScene(kEscenaPanelDeSala, construirPanel);
    engine.registerScene(kEscenaJuegoDeSala, construirJuego);
}

}  // namespace content
