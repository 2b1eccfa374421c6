#pragma once
// What the player stats and the camera need of the character's movement, single-player or networked: the
// movement values the stats hold for the character, switching it off while down or frozen, what the
// footsteps follow, and what moves the camera back.
#include <memory>

struct Scrb_PlayerStats;

class IMovimientoJugador {
public:
    virtual ~IMovimientoJugador() = default;

    // Speed (m/s, already slowed by the stats' effects), gravity (m/s²) and jump height (m), with the
    // character's definition (the jump sounds' source). Pushed every frame.
    virtual void RecibirValoresDeStats(float speed, float gravity, float jumpHeight,
                                       const std::shared_ptr<const Scrb_PlayerStats>& datos) = 0;
    virtual void PermitirMovimiento(bool permitir) = 0;
    virtual bool EnSuelo() const = 0;
    virtual bool CaminandoPorEntrada() const = 0;
    // What the camera follows: it pulls back while the character sprints or is in hyper mode.
    virtual bool IsSprinting() const = 0;
    virtual bool IsHiperActivo() const = 0;
};
