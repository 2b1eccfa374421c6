#pragma once
// A lock on one of the player's controls (movement, shooting, ability keys) held by reasons: each locker
// sets and clears only its own, so the control is free again only once every locker has let go.
#include <cstdint>

enum class MotivoDeBloqueo : std::uint8_t {
    Dash = 0,
    Guisantralladora = 1,
    DronAjo = 2,
    PantallaDeCarga = 3,
    EventoPostOleada = 4,
    KO = 5,
    PanelDeMaceta = 6,
    Externo = 7,  // a setting from the editor or a caller with no reason of its own
};

class BloqueoDeControl {
public:
    void bloquear(MotivoDeBloqueo motivo) { motivos_ |= bit(motivo); }
    void liberar(MotivoDeBloqueo motivo) { motivos_ &= static_cast<std::uint8_t>(~bit(motivo)); }
    void fijar(MotivoDeBloqueo motivo, bool bloqueado) { bloqueado ? bloquear(motivo) : liberar(motivo); }

    bool libre() const { return motivos_ == 0; }
    bool bloqueadoPor(MotivoDeBloqueo motivo) const { return (motivos_ & bit(motivo)) != 0; }

private:
    static std::uint8_t bit(MotivoDeBloqueo m) {
        return static_cast<std::uint8_t>(1u << static_cast<unsigned>(m));
    }

    std::uint8_t motivos_ = 0;
};
