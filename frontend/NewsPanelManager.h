#pragma once
// Rotates the main menu's news items (picture, title, text) in shuffled order, never the same item
// twice in a row, fading between them; a button skips ahead.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

class NewsPanelManager : public engine::Component {
public:
    HUERTO_COMPONENT(NewsPanelManager)

    struct NewsGroup {
        engine::SpriteHandle image;
        std::string title;
        std::string description;
    };

    std::vector<NewsGroup> newsGroups;
    engine::Ref<engine::Image> imageSlot;
    engine::Ref<engine::Text> titleSlot;
    engine::Ref<engine::Text> descriptionSlot;
    engine::Ref<engine::CanvasGroup> canvasGroup;  // optional: without it items change at once
    float fadeDuration = 0.35f;                    // seconds
    float interval = 5;                            // seconds of scaled time an item stays
    bool shuffleOrder = true;
    std::vector<std::int32_t> shuffleBag;
    int currentBagIndex = -1;
    engine::RoutineHandle rotationRoutine;

    // Shows the next item now and restarts the timer.
    void ForceNext();
    // The editor's check of the settings: warns when there is nothing to rotate.
    void OnValidate() const;

    void start() override;

private:
    void BuildBag();
    void Shuffle();
    void ShowCurrent();
    engine::Routine RotationLoop();
    engine::Routine AdvanceToNext();
    engine::Routine Fade(float from, float to);
    engine::Routine AdvanceAndRestartLoop();
};
