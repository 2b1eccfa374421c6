#include "content/scenes/partida_de_prueba.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ai/Scr_BasicNPC.h"
#include "ai/Scr_NpcBrain.h"
#include "combat/Scr_Abilities.h"
#include "combat/Scr_Bullet.h"
#include "combat/Scr_WeaponController.h"
#include "content/scenes/macetas.h"
#include "content/scenes/pantallas_de_partida.h"
#include "data/Scrb_NpcStats.h"
#include "data/Scrb_WeaponData.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_library.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/io/definition_assets.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_assets.h"
#include "match/EstructuraSalud.h"
#include "match/MiniBaseSalud.h"
#include "match/Scr_EstructuraSpawner.h"
#include "match/Scr_NPCSpawner.h"
#include "match/Scr_PlayerCoins.h"
#include "match/Scr_WaveManager.h"

namespace content {

namespace {

// What the NPC kinds and the brain drive on their animator; without it every NPC warns on its first
// step and the first time it is hit, eats, charges or explodes.
std::shared_ptr<const engine::AnimatorController> ControladorDeNPC() {
    static const std::shared_ptr<const engine::AnimatorController> controlador = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        c->name = "NPC";
        using T = engine::AnimatorParameterType;
        for (const char* b : {"isWalking", "Frozen", "IsDead"}) c->parameters.push_back({b, T::Bool});
        for (const char* t :
             {"Impacto", "EatTrigger", "Explotar", "EmbestidaTrigger", "AtacarMelee", "RecibirDanio"})
            c->parameters.push_back({t, T::Trigger});
        c->states.push_back({"Idle"});
        return c;
    }();
    return controlador;
}

// The body every NPC template starts from: tagged and layered as the player's weapons look for NPCs, and
// an agent to walk the map's mesh.
engine::GameObject& CuerpoDeNPC(const std::string& nombre) {
    engine::GameObject& t = engine::GameObject::createTemplate(nombre);
    t.tag = "NPC";
    t.layer = engine::LayerMask::kNpc;
    // Standing on the ground from its feet, as the agent sets it down.
    engine::BoxCollider& cuerpo = t.addComponent<engine::BoxCollider>();
    cuerpo.setSize(glm::vec3(1, 2, 1));
    cuerpo.setCenter({0, 1, 0});
    t.addComponent<engine::NavMeshAgent>();
    t.addComponent<engine::Animator>().setController(ControladorDeNPC());
    return t;
}

// An NPC template of one kind, carrying the kind's shared definition.
engine::GameObject& PlantillaNPC(std::string_view tipo) {
    engine::GameObject& t = CuerpoDeNPC("NPC_" + std::string(tipo));
    Scr_BasicNPC& npc = t.addComponent<Scr_BasicNPC>();
    npc.npcClass = NPC_Class::Zombie;
    npc.npcStatsData = engine::DefinitionAssets::load<Scrb_NpcStats>(tipo);
    if (npc.npcStatsData) npc.currentHealth = npc.npcStatsData->maxHealth;
    return t;
}

// The player-like NPC: the hybrid weapon of its definition firing the map's own bullet, and dash and
// hyper mode in its slots.
engine::GameObject& PlantillaCerebro() {
    engine::GameObject& bala = engine::GameObject::createTemplate("Bala_Cerebro");
    bala.tag = "Bullet";
    bala.layer = engine::LayerMask::kBullet;
    bala.addComponent<Scr_Bullet>();
    bala.addComponent<engine::RigidBody>().useGravity = false;
    bala.addComponent<engine::SphereCollider>().setRadius(0.1f);

    engine::GameObject& t = CuerpoDeNPC("NPC_cerebro");
    Scr_NpcBrain& cerebro = t.addComponent<Scr_NpcBrain>();
    cerebro.npcClass = NPC_Class::Zombie;
    // Tougher than the basic kinds: it fights from afar and comes later.
    cerebro.maxHealth = 300;
    cerebro.audioSource = &t.addComponent<engine::AudioSource>();
    engine::GameObject& boca = engine::GameObject::createTemplate("Boca");
    boca.transform().setParent(&t.transform(), false);
    boca.transform().setLocalPosition({0, 1, 0.6f});
    Scr_WeaponController& arma = t.addComponent<Scr_WeaponController>();
    arma.objetoSpawn = &boca.transform();
    if (auto def = engine::DefinitionAssets::load<Scrb_WeaponData>("cerebro_hibrido")) {
        auto copia = std::make_shared<Scrb_WeaponData>(*def);
        copia->prefabBullet = &bala;
        arma.weaponData(std::move(copia));
    }
    t.addComponent<Scr_Abilities>().abilities = {{Abilities::Dash, {}}, {Abilities::Modo_Hiper, {}}};
    return t;
}

engine::GameObject& En(std::string_view nombre, glm::vec3 posicion) {
    engine::GameObject& o = engine::GameObject::create(nombre);
    o.transform().setPosition(posicion);
    return o;
}

}  // namespace

void ConstruirPartidaDePrueba() {
    // The ground is the map's only static collider: the navigation mesh is built from it on load.
    engine::GameObject& suelo = En("Suelo", {0, -0.5f, 0});
    suelo.layer = engine::LayerMask::kGround;
    suelo.addComponent<engine::BoxCollider>().setSize({60, 1, 60});

    engine::GameObject& camara = En("Main Camera", {0, 12, -25});
    camara.tag = "MainCamera";
    camara.addComponent<engine::Camera>();
    engine::GameObject& lienzo = engine::GameObject::create("Canvas");
    lienzo.addComponent<engine::Canvas>();
    En("Jugador", {0, 0, -4}).tag = "Player";
    ConstruirObjetosDePartida(engine::ensureRectTransform(lienzo));
}

void ConstruirObjetosDePartida(engine::RectTransform& canvas) {
    En("Cartera", {}).addComponent<Scr_PlayerCoins>();

    const engine::SpriteHandle icono = engine::UiAssets::addSprite("IconoEstructura", 32, 32);
    const engine::SpriteHandle iconoListo = engine::UiAssets::addSprite("IconoEstructuraLevantada", 32, 32);
    const std::array<glm::vec3, 3> huertos = {glm::vec3{-8, 0, 0}, glm::vec3{0, 0, 8}, glm::vec3{8, 0, 0}};
    for (std::size_t i = 0; i < huertos.size(); ++i) {
        EstructuraSalud& e =
            En("Huerto " + std::to_string(i + 1), huertos[i]).addComponent<EstructuraSalud>();
        e.iconoSinLevantar = icono;
        e.iconoLevantada = iconoListo;
        e.canvasIndicador = &canvas;
        e.audioSource = &e.gameObject().addComponent<engine::AudioSource>();
        e.sonidoDanio = engine::AudioLibrary::clip("Estructura_Danio");
        e.sonidoCarga = engine::AudioLibrary::clip("Estructura_Carga");
        e.sonidoActivacion = engine::AudioLibrary::clip("Estructura_Activacion");
        e.sonidoDestruccion = engine::AudioLibrary::clip("Estructura_Destruccion");
        e.sonidoPartidaCompletada = engine::AudioLibrary::clip("Estructura_Completado");
    }

    const std::array<std::string_view, 6> tipos = {"biter",    "ranged", "charger",
                                                   "exploder", "aura",   "bomb_carrier"};
    const std::array<int, 6> pesos = {5, 3, 2, 2, 1, 1};

    // Filled while inactive, as a loaded scene would be: the spawner takes its cap from its points on waking.
    engine::GameObject& oleadas = En("Oleadas", {});
    oleadas.setActive(false);
    oleadas.addComponent<engine::AudioSource>();
    Scr_NPCSpawner& spawner = oleadas.addComponent<Scr_NPCSpawner>();
    // Across the far side of the garden, in front of the player as the match starts: the zombies are seen
    // coming, and the target zone lies behind.
    const std::array<glm::vec3, 4> puntos = {glm::vec3{-22, 0, 24}, glm::vec3{-8, 0, 27}, glm::vec3{8, 0, 27},
                                             glm::vec3{22, 0, 24}};
    for (std::size_t i = 0; i < puntos.size(); ++i) {
        Scr_NPCSpawner::DatosPuntoSpawn p;
        p.nombreDelPunto = "Punto de Spawn " + std::to_string(i + 1);
        p.posicion = &En(p.nombreDelPunto, puntos[i]).transform();
        spawner.listaPuntosSpawn.push_back(p);
    }
    for (std::size_t i = 0; i < tipos.size(); ++i)
        spawner.listaPrefabsNPC.push_back({std::string(tipos[i]), &PlantillaNPC(tipos[i]), pesos[i]});
    spawner.prefabNPCBomba = spawner.listaPrefabsNPC.back().prefab;
    // Brains join the draw once the third wave is over.
    const engine::Ref<engine::GameObject> cerebro = &PlantillaCerebro();
    spawner.iconoIndicador = engine::UiAssets::addSprite("IconoSpawn", 20, 20);
    spawner.iconoIndicadorBomba = engine::UiAssets::addSprite("IconoSpawnBomba", 20, 20);
    spawner.canvasIndicadores = &canvas;
    Scr_WaveManager& manager = oleadas.addComponent<Scr_WaveManager>();
    manager.sonidoInicioOleada = engine::AudioLibrary::clip("Oleada_Inicio");
    manager.sonidoPrimeraOleada = engine::AudioLibrary::clip("Oleada_Primera");
    manager.sonidoOleadaComun = engine::AudioLibrary::clip("Oleada_Comun");
    manager.sonidoEspecialOleada = engine::AudioLibrary::clip("Oleada_Especial");
    manager.sonidoFinOleada = engine::AudioLibrary::clip("Oleada_Fin");
    manager.sonidoPartidaCompletada = engine::AudioLibrary::clip("Partida_Completada");
    manager.sonidoPenalizacionBastion = engine::AudioLibrary::clip("Bastion_Penalizacion");
    manager.sonidoPenalizacionContrarreloj = engine::AudioLibrary::clip("Contrarreloj_Penalizacion");
    manager.sonidoTictacContrarreloj = engine::AudioLibrary::clip("Contrarreloj_Tictac");
    // A wave ends perfect or not, never both.
    const auto sumarCerebros = [cerebro, s = engine::Ref<Scr_NPCSpawner>(&spawner),
                                wm = engine::Ref<Scr_WaveManager>(&manager)] {
        Scr_NPCSpawner* sp = s.get();
        if (sp && wm && wm->waveCount == 3) sp->listaPrefabsNPC.push_back({"cerebro", cerebro, 2});
    };
    manager.OnOleadaTerminada.add(sumarCerebros);
    manager.OnOleadaPerfecta.add(sumarCerebros);

    const engine::SpriteHandle iconoBase = engine::UiAssets::addSprite("IconoMiniBase", 28, 28);
    // On the zombies' way in from the spawn points, where the player sees them fall on the bases.
    for (const glm::vec3 p : {glm::vec3{-6, 0, 15}, glm::vec3{6, 0, 15}}) {
        engine::GameObject& o = En("MiniBase", p);
        MiniBaseSalud& b = o.addComponent<MiniBaseSalud>();
        b.canvasIndicador = &canvas;
        b.iconoIndicador = iconoBase;
        manager.minibasesDisponibles.push_back(&b);
        o.setActive(false);
    }
    const engine::SpriteHandle iconoLapida = engine::UiAssets::addSprite("IconoLapida", 32, 32);
    std::vector<engine::GameObject*> lapidas;
    for (const glm::vec3 p : {glm::vec3{-12, 0, 14}, glm::vec3{12, 0, 14}}) {
        // Woken once the spawner they look for on waking is active.
        engine::GameObject& o = En("Lapida", p);
        o.setActive(false);
        lapidas.push_back(&o);
        Scr_EstructuraSpawner& l = o.addComponent<Scr_EstructuraSpawner>();
        l.activarAlIniciarEscena = false;
        l.iconoIndicador = iconoLapida;
        l.canvasIndicador = &canvas;
        l.listaPrefabs = {{"biter", spawner.listaPrefabsNPC[0].prefab, 3},
                          {"ranged", spawner.listaPrefabsNPC[1].prefab, 1}};
        manager.lapidasDisponibles.push_back(&o);
    }
    oleadas.setActive(true);
    for (engine::GameObject* o : lapidas) o->setActive(true);
    AgregarMacetas(canvas);
    AgregarPantallasDePartida(canvas);
}

}  // namespace content
