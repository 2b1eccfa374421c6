#pragma once
// What the ability slots ask of the NPC brain they sit on: a control lock while a dash carries it, and its
// own speed boost for hyper mode. The brain implements it, so the slots never reach up into the AI.

class IControlNpc {
public:
    virtual ~IControlNpc() = default;

    virtual void SetControlBloqueado(bool bloqueado) = 0;
    virtual void AplicarModoHiper(float multiplicadorVelocidad, float duracion) = 0;
};
