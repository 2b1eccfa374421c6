#pragma once
// Whatever a shot, a splash, a melee box, a beam, a bomb or a bite can hurt or affect: players, both NPC
// kinds, plants, structures, mini bases, tombstones, decorations and generic health. Attacks reach their
// targets only through this; an effect a kind does not have is a no-op there.
#include <array>
#include <cstddef>

#include "data/NPC_Class.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

class IProyectil;

// The kind of a target. Attacks that treat kinds differently key their rule on this, once; the order is
// the order in which an attack prefers a kind when one object offers several.
enum class TipoAtacable : int {
    NpcBasico = 0,
    NpcCerebro = 1,
    Planta = 2,
    Jugador = 3,
    Salud = 4,       // a generic health: a tombstone's bridge, the legacy enemy
    Estructura = 5,  // defended structures, mini bases, tombstones
    Decoracion = 6,
};
inline constexpr std::size_t kTiposAtacables = 7;

// The attack that dealt a hit.
enum class OrigenDeDaño : int {
    Bala = 0,
    Area = 1,  // a bullet's splash
    Melee = 2,
    Rayo = 3,  // one beam tick
    Quemadura = 4,
    Explosion = 5,
    Mordida = 6,
    Embestida = 7,
    Otro = 8,
};

struct FuenteDeDaño {
    OrigenDeDaño origen = OrigenDeDaño::Otro;
    // The kill pays the NPC's coin reward.
    bool cuentaParaMonedas = true;
    // Who attacked, when known.
    engine::Ref<engine::GameObject> atacante;
};

class IAtacable {
public:
    virtual ~IAtacable() = default;

    virtual TipoAtacable TipoDeAtacable() const = 0;
    // The side it fights for; a kind without one (decorations, generic health) reads Neutro.
    virtual NPC_Class GetTeamClass() const = 0;
    virtual engine::Transform* ObtenerTransform() = 0;
    // False once it is dead, down or destroyed.
    virtual bool EstaVivo() const = 0;
    // A whole amount from `fuente`; true when this hit killed or destroyed it. A decoration counts a hit
    // whatever the amount, and breaks at once in an explosion.
    virtual bool RecibirAtaque(int daño, const FuenteDeDaño& fuente) = 0;

    virtual void Freeze(float duration) { (void)duration; }
    virtual void Ralentizar(float factor, float duracion) {
        (void)factor;
        (void)duracion;
    }
    virtual void AplicarQuemadura(int dañoPorTick, float intervalo, float duracion) {
        (void)dañoPorTick;
        (void)intervalo;
        (void)duracion;
    }
    // A heal of a whole amount, for the kinds that can be healed (a bean bomb's blast).
    virtual void Curar(int cantidad) { (void)cantidad; }
    // Seconds under a beam this frame, for what wears down by beam time rather than by ticks.
    virtual void RecibirDañoLaser(float deltaTime) { (void)deltaTime; }
    // A bullet touched it (its own contact, or the bullet's sweep handing it over). Kinds that take a
    // bullet's base damage themselves do so here; the others leave it to the bullet.
    virtual void RecibirImpactoDeBala(IProyectil& bala) { (void)bala; }
};

// The nearest target of each kind on an object and its active parents, found in one walk; the same as
// one getComponentInParent per kind.
class AtacablesEnPadres {
public:
    explicit AtacablesEnPadres(const engine::GameObject& objeto);

    IAtacable* de(TipoAtacable tipo) const { return porTipo_[static_cast<std::size_t>(tipo)]; }
    // The first kind present among `tipos`, in their order.
    template <std::size_t N>
    IAtacable* primero(const std::array<TipoAtacable, N>& tipos) const {
        for (TipoAtacable t : tipos)
            if (IAtacable* a = de(t)) return a;
        return nullptr;
    }

private:
    std::array<IAtacable*, kTiposAtacables> porTipo_{};
};

// The target of that kind on the object itself, or null.
IAtacable* AtacableEnObjeto(const engine::GameObject& objeto, TipoAtacable tipo);
