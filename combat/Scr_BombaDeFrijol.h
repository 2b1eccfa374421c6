#pragma once
// The bean bomb: it lies where it lands for its fuse, lures zombie NPCs while it is listed, and then
// explodes once, breaking decorations, hurting wave NPCs of the other side and healing the thrower's.
#include <memory>
#include <vector>

#include "combat/Scrb_BombaDeFrijolData.h"
#include "data/NPC_Class.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

class Scr_BombaDeFrijol : public engine::Component {
public:
    HUERTO_COMPONENT(Scr_BombaDeFrijol)

    // Every enabled bomb, in order of enabling.
    static const std::vector<engine::Ref<Scr_BombaDeFrijol>>& AllBeans() { return allBeans_; }

    std::shared_ptr<const Scrb_BombaDeFrijolData> data;  // set by the thrower right after creation
    NPC_Class ownerClass = NPC_Class::Plant;
    engine::AudioClipPtr spawnSound;
    engine::AudioClipPtr explosionSound;
    float soundVolume = 0.9f;
    engine::Ref<engine::GameObject> explosionVFX;
    bool shakeCamera = true;
    float shakeDuration = 0.25f;
    float shakeMagnitude = 0.2f;  // at zero distance
    float shakeMaxDistance = 15;  // farther cameras are not shaken
    bool exploded = false;

    void onEnable() override;
    void onDisable() override;
    void start() override;

    void Explotar();
    engine::Routine Mecha();

private:
    static std::vector<engine::Ref<Scr_BombaDeFrijol>> allBeans_;
    static const bool resetRegistered_;
};
