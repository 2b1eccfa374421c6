#pragma once
// What a cloud tells the spawner that made it when it goes: a face of its own, so the cloud and the
// spawner do not include each other.
class ContadorDeNubes {
public:
    virtual ~ContadorDeNubes() = default;
    virtual void OnCloudDestroyed() = 0;
};
