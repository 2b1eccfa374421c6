#pragma once
// The recoil kick a weapon gives the camera that follows its wielder (single-player or networked).
class IRetrocesoDeCamara {
public:
    virtual ~IRetrocesoDeCamara() = default;
    virtual void TriggerRecoil(float fuerza) = 0;
};
