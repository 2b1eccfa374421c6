// The summons, the effect abilities and sowing: objects created from the resources or a plant's template.
#include <algorithm>

#include "combat/Scr_Abilities.h"
#include "combat/Scr_PlayerMovement.h"
#include "combat/Scr_WeaponController.h"
#include "data/IPlantaSembrable.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"

namespace {
constexpr int kBailarines = 4;
constexpr int kDispersionBailarines = 4;  // m, each way on x and z
constexpr float kVidaEfecto = 5;          // s, disco ball and field
constexpr float kAlcanceImpactrueno = 40;
const glm::quat kSinRotacion(1, 0, 0, 0);
}  // namespace

void Scr_Abilities::Que_empiece_la_fiesta() {
    const engine::GameObject* plantilla = engine::Resources::load(RutaBailarines);
    if (!plantilla) return;
    for (int i = 0; i < kBailarines; ++i) {
        // The + 1 takes in the upper end, so offsets run from -4 to 4 on both axes. From (10, 0,
        // 5), draws of -3 and 2 put a dancer at (7, 0, 7). The draws are independent, so dancers
        // may share a spot, and the height stays the summoner's.
        const int a = engine::Random::range(-kDispersionBailarines, kDispersionBailarines + 1);
        const int b = engine::Random::range(-kDispersionBailarines, kDispersionBailarines + 1);
        engine::instantiate(
            *plantilla, transform().position() + glm::vec3(static_cast<float>(a), 0, static_cast<float>(b)),
            kSinRotacion);
    }
}

// The guard the zombie summons once looked up; it acts no more.
void Scr_Abilities::Problema_zombiental() { (void)transform().find("Bugalu protect"); }

void Scr_Abilities::Bola_de_disco_aturdidora() {
    const engine::GameObject* plantilla = engine::Resources::load(RutaBolaDeDisco);
    if (!plantilla) return;
    engine::GameObject& bola = engine::instantiate(*plantilla, transform().position(), kSinRotacion);
    IgnorarLanzador(bola, gameObject());
    if (engine::RigidBody* rb = bola.getComponent<engine::RigidBody>())
        rb->addForce(transform().forward() * fuerzaBolaDeDisco);
    engine::destroy(bola, kVidaEfecto);
}

void Scr_Abilities::Campo_Magnetizado() {
    const engine::GameObject* plantilla = engine::Resources::load(RutaCampoMagnetizado);
    if (!plantilla) return;
    const Scr_PlayerMovement* movement = playerMovement.get();
    // The field is placed at groundCheck when a movement component provides one. Otherwise, as for
    // an NPC without that component, it goes to the object's own position.
    const engine::Transform* pies = movement ? movement->groundCheck.get() : nullptr;
    engine::GameObject& campo =
        engine::instantiate(*plantilla, (pies ? *pies : transform()).position(), kSinRotacion);
    engine::destroy(campo, kVidaEfecto);
}

void Scr_Abilities::Impactrueno_Celestial() {
    const Scr_WeaponController* arma = getComponent<Scr_WeaponController>();
    const engine::Transform* boca = arma ? arma->objetoSpawn.get() : nullptr;
    if (!boca) return;
    engine::RaycastHit hit;
    // The ray leaves from the muzzle but follows the character's forward, not the muzzle's. With
    // nothing hit within range there is no point to strike, and nothing is created.
    if (!engine::Physics::raycast(boca->position(), transform().forward(), hit, kAlcanceImpactrueno)) return;
    if (const engine::GameObject* plantilla = engine::Resources::load(RutaImpactrueno))
        engine::instantiate(*plantilla, hit.point, kSinRotacion);
}

void Scr_Abilities::SembrarPlanta(int slotIndex) {
    int anteriores = 0;
    // Counts the sowing slots before this one; exactly one selects the second configuration. With
    // sowing in slots 0, 1 and 2, slot 1 counts one and uses it, while slot 2 counts two and
    // shares the first configuration and its plant list with slot 0.
    for (int i = 0; i < slotIndex && i < static_cast<int>(abilities.size()); ++i)
        if (abilities[static_cast<std::size_t>(i)].ability == Abilities::Sembrar_Planta) ++anteriores;
    const bool segunda = anteriores == 1;
    struct Configuracion {
        // A reference into the component rather than a copy, so a Configuracion is meant to last
        // only for this call.
        const std::shared_ptr<const Scrb_PlantData>& plantaASembrar;
        float cooldownSembrarPlanta;
        float duracionPlantaSembrada;
        int maxPlantasSimultaneas;
        float cooldownEntreConjuntos;
    };
    const Configuracion config =
        segunda ? Configuracion{plantaASembrar2, cooldownSembrarPlanta2, duracionPlantaSembrada2,
                                maxPlantasSimultaneas2, cooldownEntreConjuntos2}
                : Configuracion{plantaASembrar, cooldownSembrarPlanta, duracionPlantaSembrada,
                                maxPlantasSimultaneas, cooldownEntreConjuntos};
    std::vector<PlantaSembradaInfo>& lista = segunda ? plantasSembradas1 : plantasSembradas0;

    const Scrb_PlantData* datos = config.plantaASembrar.get();
    const engine::Transform* punto = plantSpawnPoint.get();
    const engine::GameObject* plantilla = datos ? datos->plantPrefab.get() : nullptr;
    if (!punto || !plantilla) return;

    // Plants removed by other means leave no record to count against the cap.
    std::erase_if(lista, [](const PlantaSembradaInfo& p) { return !p.planta || p.planta->destroyed(); });
    // Makes room before sowing: with a cap of 2 and plants A and B, A goes and the list ends as B,
    // C. The record is erased before the plant is destroyed, so a death event from it finds no
    // record left to remove.
    if (config.maxPlantasSimultaneas > 0 && static_cast<int>(lista.size()) >= config.maxPlantasSimultaneas) {
        engine::GameObject* antigua = lista.front().planta.get();
        lista.erase(lista.begin());
        if (antigua) engine::destroy(*antigua);
    }
    if (engine::Animator* anim = animator.get(); anim && !animTriggerSembrarPlanta.empty())
        anim->setTrigger(animTriggerSembrarPlanta);

    engine::GameObject& planta = engine::instantiate(*plantilla, punto->position(), punto->rotation());
    lista.push_back({engine::Ref<engine::GameObject>(&planta)});
    datos->PlayRandomClip(datos->plantSpawnSounds, punto->position());
    if (IPlantaSembrable* sembrable = planta.getComponent<IPlantaSembrable>()) {
        sembrable->AsignarDataSembrada(config.plantaASembrar);
        const engine::ObjectId id = planta.id();
        // The handler may fire long after this call, so it captures the choice of list and the
        // plant's id by value and reaches the sower through a Ref. A plant that dies frees its
        // place under the cap at once.
        sembrable->EventoDeMuerte().add([self = engine::Ref<Scr_Abilities>(this), segunda, id] {
            Scr_Abilities* slots = self.get();
            if (!slots) return;
            std::erase_if(segunda ? slots->plantasSembradas1 : slots->plantasSembradas0,
                          [id](const PlantaSembradaInfo& p) { return !p.planta || p.planta->id() == id; });
        });
    }
    // The timer is the plant's own delayed removal: it runs even once its sower is gone.
    if (config.duracionPlantaSembrada > 0) engine::destroy(planta, config.duracionPlantaSembrada);

    // Read after the new plant was added, so that plant counts. With a cap of 2 and the default
    // times, A sown at 0 s brings a 10 s cooldown, and B sown at 10 s completes the set and brings
    // 20 s. With a cap of 1, or none, the ordinary cooldown applies.
    const bool conjuntoCompleto =
        config.maxPlantasSimultaneas > 1 && static_cast<int>(lista.size()) >= config.maxPlantasSimultaneas;
    IniciarCooldown(slotIndex,
                    conjuntoCompleto ? config.cooldownEntreConjuntos : config.cooldownSembrarPlanta);
}
