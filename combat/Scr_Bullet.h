#pragma once
// The projectile of every weapon and planted shooter. It flies under physics, sweeps the path it covered
// each frame so thin colliders are not skipped, and on its first impact applies its effects: decoration
// hits, plant and generic health damage, burn, slow and freeze, area damage, hit feedback and a bounce copy.
// Characters (basic NPCs, NPC brains, players) take its base damage through their own bullet contact. It
// reaches what it hits only as combat targets, by their kind.
#include <array>
#include <functional>
#include <glm/vec3.hpp>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "data/IAtacable.h"
#include "data/IProyectil.h"
#include "data/NPC_Class.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"

namespace engine {
class Collider;
class RigidBody;
}  // namespace engine

class Scr_PlayerStats;
class Scr_WeaponController;

class Scr_Bullet : public engine::Component, public IProyectil {
public:
    HUERTO_COMPONENT(Scr_Bullet)

    using ClipRef = engine::AudioClipPtr;
    using ClipList = std::vector<ClipRef>;
    using TemplateRef = engine::Ref<engine::GameObject>;

    int damage = 0;
    NPC_Class ownerClass = NPC_Class::Plant;
    TemplateRef explosionPrefab;
    std::shared_ptr<engine::AudioMixerGroup> mixerGroupImpacto;

    bool tieneSplashDamage = false;
    int splashDamage = 0;
    float splashRadius = 0;
    TemplateRef splashVFXPrefab;

    // The shooter's own colliders: never hit.
    std::vector<engine::Ref<engine::Collider>> collidersAIgnorar;
    engine::Ref<Scr_PlayerStats> ownerStats;

    bool esBalaCempasuchil = false;
    TemplateRef vfxMuerteEnemigoCempasuchil;
    // The weapon and profile that fired it, and the report the weapon installed to hear of the marigold
    // damage its bullets deal to NPCs (the bullet never calls its weapon).
    engine::Ref<Scr_WeaponController> armaOrigen;
    int perfilIndexOrigen = 0;
    std::function<void(int daño)> reporteDeImpacto;
    bool esBalaEspectral = false;

    ClipList sonidosImpacto;
    float impactoPitchMin = 0.95f;
    float impactoPitchMax = 1.05f;

    engine::Ref<engine::Transform> magnetTarget;
    float magnetismo = 0;  // 0: no homing
    float alturaMagnetismo = 1;

    bool tieneCongelamiento = false;
    float factorRalentizacion = 0;
    float duracionRalentizacion = 0;
    int disparosParaCongelarCompleto = 0;
    float duracionCongelacionCompleta = 0;
    float ventanaTiempoCongelamiento = 0;
    TemplateRef vfxCongelamiento;
    ClipRef sonidoCongelamiento;

    bool tieneQuemadura = false;
    int dañoQuemaduraPorTick = 0;
    float intervaloQuemadura = 0;
    float duracionQuemadura = 0;
    TemplateRef vfxFuego;
    ClipRef sonidoQuemadura;

    bool tieneRebote = false;
    float radioBusquedaRebote = 0;
    int dañoRebote = 0;
    float velocidadRebote = 0;
    TemplateRef vfxRebote;
    ClipRef sonidoRebote;

    // Layers the sweep, the contact filter, the area damage and the bounce search consider.
    int capasDeteccion = engine::LayerMask::kAllLayers;

    // Set by the networked bullet on the same object. A networked bullet hits on the server only, with no
    // impact sound, decoration hits, damage numbers, hit feedback or effect objects for burn, freeze and
    // splash; its splash also hurts generic health components, whatever their side; its bounce copies are
    // spawned over the network and live at most kVidaReboteEnRed. A client's copy (copiaPasiva) never
    // sweeps, hits or claims base damage: that damage is the server's alone.
    bool esBalaDeRed = false;
    bool copiaPasiva = false;
    static constexpr float kVidaReboteEnRed = 4.0f;

    bool yaGolpeo = false;
    engine::Ref<engine::RigidBody> rb;
    glm::vec3 posicionAnterior{0.0f};
    bool esClonRebote = false;
    float tiempoActivacionColision = 0;
    engine::Ref<engine::Transform> objetivoOriginalRebote;
    float velocidadReboteActual = 0;

    // Class-wide: the query buffers every bullet reuses within a frame, and the freezing hits counted per
    // target (keyed by the target object's id, which is never reused; entries go once the target is gone
    // or its window has passed).
    struct ComparadorDistancia {
        bool operator()(const engine::RaycastHit& a, const engine::RaycastHit& b) const {
            return a.distance < b.distance;
        }
    };
    struct ImpactoCongelante {
        float tiempo = 0;
        float ventana = 0;
        engine::Ref<engine::Transform> objetivo;
    };
    static constexpr int kTamañoBuffer = 32;
    static inline std::array<engine::RaycastHit, kTamañoBuffer> sphereCastBuffer{};
    static inline std::array<engine::Collider*, kTamañoBuffer> overlapBuffer{};
    static constexpr ComparadorDistancia comparadorDistancia{};
    static inline std::unordered_map<engine::ObjectId, int> contadorCongelamiento;
    static inline std::unordered_map<engine::ObjectId, ImpactoCongelante> ultimoImpactoCongelante;

    // A bounce copy hits nothing before its activation time; any other bullet can always hit.
    bool PuedeGolpear() const override;
    // The one claim on the base damage: true for the first character that asks, false afterwards, so a
    // target reached by both the sweep and a contact is damaged once.
    bool ReclamarDañoBase() override;
    int DañoBase() const override { return damage; }
    NPC_Class LadoDelDueño() const override { return ownerClass; }
    // A marigold bullet leaves its enemy-death effect where its hit killed.
    void AlMatarObjetivo(const glm::vec3& posicion) override;
    void Consumir() override;
    void DestruirRebote();
    // The shot's team and the player credited with it, each left as it is when there is none.
    void AsignarDueño(const engine::GameObject& tirador, Scr_PlayerStats* stats);
    void ConfigurarComoRebote(engine::Transform* nuevoObjetivo, engine::Transform* objetivoOriginal,
                              int nuevoDaño, float velocidad,
                              const std::vector<engine::Ref<engine::Collider>>& colliders, bool boomerang);

    void awake() override;
    void start() override;
    void update() override;
    void onCollisionEnter(const engine::Collision& collision) override;
    void onDestroy() override;

private:
    void DetectarYProcesarImpacto(const glm::vec3& direccion, float distancia);
    void ProcesarHits(std::span<engine::RaycastHit> hits);
    bool EsColliderIgnorado(const engine::Collider& collider) const;
    void ProcesarImpacto(engine::Collider& collider, const glm::vec3& normal, bool delBarrido);
    void ReproducirSonidoImpacto();
    void ManejarQuemadura(IAtacable& objetivo);
    void ManejarCongelamiento(IAtacable& objetivo);
    void AplicarSplashDamage(engine::Transform* objetivoDirecto);
    void AplicarDañoSplashANpcs(std::span<engine::Collider* const> colliders,
                                engine::Transform* objetivoDirecto);
    void ManejarRebote(engine::Transform* objetivo);
    engine::Transform* BuscarEnemigoCercano(engine::Transform* excluir);
    void RevisarObjetivoRebote();
    void AplicarMagnetismo();
    glm::vec3 DireccionArco(const glm::vec3& objetivo) const;
    void Orientar(const glm::vec3& direccion);

    bool dañoBaseReclamado_ = false;
};
