// The basic NPC's fighting: the attack step with its bite, explosion and charge, damage and heal, the
// status effects and the speed aura, and death.
#include <algorithm>
#include <array>
#include <climits>

#include "ai/NpcComun.h"
#include "ai/Scr_BasicNPC.h"
#include "ai/Scr_Plant.h"
#include "combat/Scr_PlayerStats.h"
#include "data/EventosDeCombate.h"
#include "data/PagoDeMonedas.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/physics.h"
#include "engine/ui/graphic.h"

namespace {
// Seconds the body remains when no death clip is picked and the caller of Die gives no delay of
// its own.
constexpr float kRetiradaSinAnimacion = 2.0f;
// Seconds a charge must run before it can hit. It also stretches shorter charges: with a
// chargeDuration of 0.1 the loop still goes on until 0.15.
constexpr float kCargaMinima = 0.15f;
constexpr float kRecuperacionMinima = 0.3f;
constexpr float kHolguraDeAtaque = 0.3f;
// The kinds an NPC's attacks reach, in the order they are preferred on one object.
constexpr std::array kOrdenDeDaño = {TipoAtacable::Jugador, TipoAtacable::NpcBasico, TipoAtacable::Estructura,
                                     TipoAtacable::Planta};

// Searches the object and its whole subtree, since the plant component may sit on a child. An
// inactive object answers false at once and its children are not looked at; a plant without data
// does not count as a mine.
bool esMina(const engine::GameObject& o) {
    if (!o.activeInHierarchy()) return false;
    for (const auto& c : o.components()) {
        const auto* p = dynamic_cast<const Scr_Plant*>(c.get());
        if (p && !c->destroyed() && p->data && p->data->plantType == PlantType::Mine) return true;
    }
    const engine::Transform& t = o.transform();
    for (int i = 0; i < t.childCount(); ++i)
        if (esMina(t.child(i).gameObject())) return true;
    return false;
}
}  // namespace

void Scr_BasicNPC::MostrarSalud() {
    if (engine::Text* t = healthText.get()) t->text = std::to_string(currentHealth);
}

// Solid and trigger contacts both end in the same helper, so a bullet is handled alike whichever
// kind of collider meets it.
void Scr_BasicNPC::onCollisionEnter(const engine::Collision& collision) {
    npc_comun::ContactoDeBala(*this, collision.gameObject());
}

void Scr_BasicNPC::onTriggerEnter(engine::Collider& other) {
    npc_comun::ContactoDeBala(*this, &other.gameObject());
}

void Scr_BasicNPC::RecibirImpactoDeBala(IProyectil& bala) { npc_comun::ImpactoDeBala(*this, bala); }

// Zero damage is accepted: it kills nobody with health left but still plays the hit reaction.
// Health stops at 0, so 30 minus 50 shows 0, not -20.
bool Scr_BasicNPC::TakeDamage(int damage, bool cuentaParaMonedas) {
    if (isDead || damage < 0) return false;
    currentHealth = std::max(0, currentHealth - damage);
    MostrarSalud();
    if (currentHealth <= 0) {
        // The -1 leaves the removal delay to Die, which takes it from the death clip.
        Die(cuentaParaMonedas, -1);
        return true;
    }
    if (engine::Animator* anim = animator.get()) anim->setTrigger("Impacto");
    return false;
}

void Scr_BasicNPC::Heal(int amount) {
    if (isDead || amount < 0 || !npcStatsData) return;
    // Summed in 64 bits so that a huge amount cannot overflow before the cap. With a maximum of
    // 100, 90 plus 25 gives 115 and is stored as 100.
    const long long sumado = static_cast<long long>(currentHealth) + amount;
    currentHealth = static_cast<int>(std::min<long long>(sumado, npcStatsData->maxHealth));
    MostrarSalud();
}

// ---- attacks ----

void Scr_BasicNPC::PasoDeAtaque() {
    // Each attack sets isAttacking itself, so a later step cannot start a second one. A bite
    // clears it after its cooldown and a charge after its recovery; an explosion never does,
    // because it ends in death.
    if (isDead || isAttacking) return;
    engine::Transform* objetivo = currentTarget.get();
    // The attraction zone and mines can be the current target, but they are never attacked.
    if (!objetivo || isTargetZona || esMina(objetivo->gameObject())) return;
    const float d = glm::distance(transform().position(), objetivo->position());
    if (IsCharger()) {
        // A charger starts from chargeRange, not from the attack range, which it uses only to
        // decide when the charge connects.
        if (d <= npcStatsData->chargeRange) startRoutine(RutinaEmbestida());
        return;
    }
    const float rango = CurrentAttackRange();
    const float holgura = rango + kHolguraDeAtaque;
    if (d > rango || d * d > holgura * holgura) return;
    if (IsExploder())
        startRoutine(RutinaExplosion());
    else
        Morder();
}

// Hits whatever currentTarget is at this moment, and at most one thing: the first kind in
// kOrdenDeDaño that belongs to the enemy team. A match of the wrong team only moves the search on
// to the next kind. The sound plays only when something was struck.
void Scr_BasicNPC::ApplyDamageToTarget(int amount) {
    engine::Transform* objetivo = currentTarget.get();
    if (!objetivo) return;
    const engine::GameObject& o = objetivo->gameObject();
    for (TipoAtacable tipo : kOrdenDeDaño) {
        IAtacable* a = npc_comun::AtacableEnHijos(o, tipo, this);
        // Only the player is also looked for among the parents, for a target transform that lies
        // below the object carrying the player's component.
        if (!a && tipo == TipoAtacable::Jugador) a = AtacablesEnPadres(o).de(tipo);
        if (!a || a->GetTeamClass() != EnemyClass()) continue;
        a->RecibirAtaque(amount, {OrigenDeDaño::Mordida, true, &gameObject()});
        SonidoDeAtaque();
        return;
    }
}

void Scr_BasicNPC::SonidoDeAtaque() {
    npc_comun::SonidoAlAzar(audioSource.get(), attackSounds, attackSoundVolume);
}

// The pause is a timed call rather than a routine: bites are the commonest attack, and a timed call
// allocates nothing.
void Scr_BasicNPC::Morder() {
    // The damage lands at once, not at the end of the animation; only the release of isAttacking
    // waits for attackCooldown. Die cancels that timed call, and isDead then keeps further attacks
    // out.
    isAttacking = true;
    npc_comun::DetenerAgente(agent.get());
    if (engine::Animator* anim = animator.get()) {
        anim->setBool("isWalking", false);
        anim->setTrigger("EatTrigger");
    }
    if (npcStatsData) ApplyDamageToTarget(npcStatsData->damage);
    invoke("FinMordida", attackCooldown, [this] { isAttacking = false; });
}

void Scr_BasicNPC::DañoDeExplosion(int daño) {
    const glm::vec3 centro = transform().position();
    for (engine::Collider* c :
         engine::Physics::overlapSphere(centro, npcStatsData->explosionRadius, engine::Physics::kAllLayers)) {
        // Each collider in the sphere is resolved through its parents, and the break below lets it
        // pass on one hit at most, to the first enemy kind in the order of preference.
        const AtacablesEnPadres enPadres(c->gameObject());
        for (TipoAtacable tipo : kOrdenDeDaño) {
            IAtacable* a = enPadres.de(tipo);
            if (!a || a == this || a->GetTeamClass() != EnemyClass()) continue;
            a->RecibirAtaque(daño, {OrigenDeDaño::Explosion, true, &gameObject()});
            break;
        }
    }
}

engine::Routine Scr_BasicNPC::RutinaExplosion() {
    isAttacking = true;
    npc_comun::DetenerAgente(agent.get());
    if (engine::Animator* anim = animator.get()) {
        anim->setBool("isWalking", false);
        anim->setTrigger("Explotar");
    }
    // The definition is held for the fuse: the spawner may hand the NPC a new copy meanwhile.
    const std::shared_ptr<const Scrb_NpcStats> def = npcStatsData;
    co_await engine::wait::seconds(def->explosionDelay);
    // A killed exploder still blasts; its body is still here, or this routine would have stopped.
    DañoDeExplosion(def->explosionDamage);
    const glm::vec3 pos = transform().position();
    if (engine::GameObject* vfx = def->explosionVFXPrefab.get())
        engine::instantiate(*vfx, pos, glm::quat(1, 0, 0, 0));
    if (def->explosionSound)
        engine::AudioSource::playClipAtPoint(def->explosionSound, pos, attackSoundVolume);
    // Does nothing if the NPC was killed during the fuse, as Die returns early for the dead.
    // Otherwise the delay of 0 removes the body without waiting for a death clip.
    Die(true, 0);
}

engine::Routine Scr_BasicNPC::RutinaEmbestida() {
    isAttacking = true;
    // The charge keeps steering at the target it started with, even if currentTarget changes on
    // the way.
    const engine::Ref<engine::Transform> objetivo = currentTarget;
    if (engine::Animator* anim = animator.get()) {
        anim->setBool("isWalking", false);
        anim->setTrigger("EmbestidaTrigger");
    }
    const std::shared_ptr<const Scrb_NpcStats> def = npcStatsData;
    // While this is set, RecalcularVelocidad answers with the charge speed, so an effect ending in
    // mid-charge does not slow the run.
    cargando_ = true;
    velocidadCarga_ = def->chargeSpeed;
    if (engine::NavMeshAgent* a = agent.get()) {
        a->speed = def->chargeSpeed;
        if (a->isActiveAndEnabled()) a->isStopped = false;
    }
    float transcurrido = 0;
    while ((transcurrido < def->chargeDuration || transcurrido < kCargaMinima) && objetivo && !isDead) {
        engine::NavMeshAgent* a = agent.get();
        if (a && a->isActiveAndEnabled()) a->setDestination(objetivo->position());
        const glm::vec3 pos = transform().position();
        const float rango = CurrentAttackRange();
        engine::Transform* actual = currentTarget.get();
        // Both distances matter because ApplyDamageToTarget strikes currentTarget, not the target
        // charged at. With a range of 2, the charged target at 1.8 and the current one at 2.2 make
        // a hit; with the current one at 2.4, beyond 2.3, the charge goes on.
        if (transcurrido >= kCargaMinima && glm::distance(pos, objetivo->position()) <= rango && actual &&
            glm::distance(pos, actual->position()) <= rango + kHolguraDeAtaque) {
            ApplyDamageToTarget(def->chargeDamage);
            break;
        }
        transcurrido += engine::Time::deltaTime();
        co_await engine::wait::nextFrame();
    }
    npc_comun::DetenerAgente(agent.get());
    cargando_ = false;
    // The speed the effects still running give, not the one remembered at the start: a slow that ended
    // during the charge must not come back.
    RecalcularVelocidad();
    // isAttacking stays set through the recovery, hit or miss, so the next attack waits at least
    // 0.3 s.
    co_await engine::wait::seconds(std::max(def->chargeRecoveryTime, kRecuperacionMinima));
    isAttacking = false;
}

// ---- effects ----

void Scr_BasicNPC::EmpezarEfecto(Efecto e, float factor) {
    const auto i = static_cast<std::size_t>(e);
    factorEfecto_[i] = factor;
    // Counting up before storing makes the first order 1, which leaves 0 free to mean "not
    // running".
    ordenEfecto_[i] = ++contadorEfectos_;
    if (engine::NavMeshAgent* a = agent.get()) a->speed = baseMoveSpeed * factor;
}

void Scr_BasicNPC::TerminarEfecto(Efecto e) {
    ordenEfecto_[static_cast<std::size_t>(e)] = 0;
    RecalcularVelocidad();
}

// Factors do not multiply together. With a base speed of 3.5, a slow of 0.5 followed by a buff of
// 1.4 gives 4.9; when the buff ends the slow takes over again with 1.75, and when that ends the
// speed is back to 3.5.
void Scr_BasicNPC::RecalcularVelocidad() {
    engine::NavMeshAgent* a = agent.get();
    if (!a) return;
    if (cargando_) {
        a->speed = velocidadCarga_;
        return;
    }
    // Of the effects still running, the one started last decides, as it did when it started.
    float factor = 1;
    std::uint64_t ultimo = 0;
    for (std::size_t i = 0; i < 2; ++i)
        if (ordenEfecto_[i] > ultimo) {
            ultimo = ordenEfecto_[i];
            factor = factorEfecto_[i];
        }
    a->speed = baseMoveSpeed * factor;
}

void Scr_BasicNPC::TerminarEfectos() {
    stopRoutine(freezeCoroutine);
    stopRoutine(slowCoroutine);
    stopRoutine(quemaduraCoroutine);
    stopRoutine(speedBuffCoroutine);
    if (isFrozen) {
        isFrozen = false;
        if (engine::Animator* anim = animator.get()) anim->setBool("Frozen", false);
    }
    // The stopped routines never reach their own TerminarEfecto, so their records are cleared
    // here; otherwise the recalculation below would still apply them.
    ordenEfecto_[0] = ordenEfecto_[1] = 0;
    cargando_ = false;
    // baseMoveSpeed begins at 0, and recalculating from that would leave the agent standing still.
    if (iniciado_) RecalcularVelocidad();
}

void Scr_BasicNPC::Freeze(float duration) {
    npc_comun::Freeze(*this, &Scr_BasicNPC::baseMoveSpeed, duration);
}

void Scr_BasicNPC::Ralentizar(float factor, float duracion) {
    npc_comun::Ralentizar(*this, &Scr_BasicNPC::baseMoveSpeed, factor, duracion);
}

void Scr_BasicNPC::AplicarQuemadura(int dañoPorTick, float intervalo, float duracion) {
    npc_comun::AplicarQuemadura(*this, dañoPorTick, intervalo, duracion,
                                [dañoPorTick] { EventosDeCombate::OnDañoInfligido.raise(dañoPorTick); });
}

void Scr_BasicNPC::EmitSpeedAura() {
    if (isDead || !npcStatsData) return;
    const float radio = npcStatsData->auraRadius;
    const glm::vec3 pos = transform().position();
    // Each ally's buff stands on its own: the order they are reached in does not matter.
    Rejilla().Candidatos(pos, radio, vecinos_);
    for (int i : vecinos_) {
        Scr_BasicNPC* n = RegistrosNpc::AllNPCs[static_cast<std::size_t>(i)].get();
        if (!n || n == this || n->npcClass != npcClass) continue;
        // The grid yields candidates only, so the true distance is checked here. Dead allies are
        // refused by AplicarBuffVelocidad.
        if (glm::distance(pos, n->transform().position()) <= radio)
            n->AplicarBuffVelocidad(npcStatsData->auraSpeedMultiplier, npcStatsData->auraBuffDuration);
    }
}

void Scr_BasicNPC::AplicarBuffVelocidad(float multiplicador, float duracion) {
    if (isDead || !agent || !std::isfinite(multiplicador)) return;
    // A new buff replaces the running one instead of stacking: 5 s renewed after 3 s ends at 8 s.
    // It also counts as the latest effect, so it takes over from a slow already running.
    stopRoutine(speedBuffCoroutine);
    speedBuffCoroutine = startRoutine(RutinaBuff(multiplicador, duracion));
}

engine::Routine Scr_BasicNPC::RutinaBuff(float multiplicador, float duracion) {
    EmpezarEfecto(Efecto::Buff, multiplicador);
    co_await engine::wait::seconds(duracion);
    TerminarEfecto(Efecto::Buff);
}

// ---- death ----

void Scr_BasicNPC::Die(bool darMonedas, float customDelay) {
    if (isDead) return;
    // Set before everything else: it stops a second death from paying or raising events again, and
    // the group evaluation below skips this NPC because of it, so the hidden allies left can get
    // another leader.
    isDead = true;
    OcultarIndicadorGrupal();
    EvaluarIndicadoresGrupales();
    LiberarFrijol();
    ReleaseAttackSlot();
    // Inactive children are included, so no collider of the body stays enabled while it waits for
    // removal.
    for (engine::Collider* c : gameObject().getComponentsInChildren<engine::Collider>(true))
        c->setEnabled(false);
    npc_comun::AcreditarMuerte(EnemyClass(), darMonedas, coinsReward);
    OnDeath.raise();
    OnDeath.clear();
    // Drops the pending timed calls but not the routines, which is why a lit fuse still burns down
    // after death.
    cancelInvoke();
    npc_comun::DetenerAgente(agent.get());
    float retirada = kRetiradaSinAnimacion;
    if (engine::Animator* anim = animator.get()) {
        anim->setBool("isWalking", false);
        // A negative clip length means there is no clip: the state is not played and the default
        // delay stands.
        if (const DeathAnim* d = npc_comun::AlAzar(deathAnims); d && d->clip >= 0) {
            anim->play(d->stateName);
            retirada = d->clip;
        }
    }
    npc_comun::SonidoAlAzar(audioSource.get(), deathSounds, deathSoundVolume);
    // A customDelay of 0 or more wins; with -1 the body stays for the clip's length, say 1.8 s, or
    // for 2 s without one.
    engine::destroy(gameObject(), customDelay >= 0 ? customDelay : retirada);
    EventosDeCombate::OnNpcMuerto.raise();
}
