#pragma once
// Rendering quality: named levels that set shadows, shadow distance, level-of-detail and vsync at once,
// and each of those settings on its own.
#include <string>
#include <vector>

namespace engine {

enum class ShadowQuality { Disable = 0, HardOnly = 1, All = 2 };

struct QualityLevel {
    std::string name;
    int vSyncCount = 1;  // 0: off; 1..4: wait for that many vertical blanks
    ShadowQuality shadows = ShadowQuality::All;
    float shadowDistance = 150.0f;  // metres
    float lodBias = 1.0f;           // > 1 keeps detailed models further away
    int maximumLODLevel = 0;        // 0: all levels of detail; n: the n most detailed are never used
};

class QualitySettings {
public:
    // Six levels from "Very Low" to "Ultra"; the game starts on the highest.
    static const std::vector<QualityLevel>& levels();
    // Replaces the levels (at least one) and applies currentLevel.
    static void setLevels(std::vector<QualityLevel> levels, int currentLevel);
    static std::vector<std::string> names();

    static int getQualityLevel();
    // Applies the level's settings; an index out of range is refused with a warning.
    static void setQualityLevel(int index, bool applyExpensiveChanges = true);

    static int vSyncCount();
    static void setVSyncCount(int count);  // clamped to 0..4
    static ShadowQuality shadows();
    static void setShadows(ShadowQuality shadows);
    static float shadowDistance();
    static void setShadowDistance(float metres);  // negative reads as 0
    static float lodBias();
    static void setLodBias(float bias);  // at least a small positive value
    static int maximumLODLevel();
    static void setMaximumLODLevel(int level);  // negative reads as 0
    // Seconds a model takes to blend from one level of detail to the next.
    static float lodCrossFadeDuration();
    static void setLodCrossFadeDuration(float seconds);
};

}  // namespace engine
