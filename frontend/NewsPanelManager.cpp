/*
 * Steps through the news by a bag of indices: shuffleBag holds each position of newsGroups once,
 * and currentBagIndex marks the one on show. start() fills the bag, shows its first item and
 * starts RotationLoop(), which waits and then has AdvanceToNext() move on, refilling the bag when
 * it is used up. rotationRoutine holds the one running chain, so that a skip can replace it.
 */
#include "frontend/NewsPanelManager.h"

#include <algorithm>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"

void NewsPanelManager::OnValidate() const {
    if (newsGroups.empty())
        engine::Log::warning("[NewsPanelManager] No hay grupos de novedades asignados en '" +
                             gameObject().name + "'.");
}

void NewsPanelManager::start() {
    if (newsGroups.empty()) return;
    BuildBag();
    currentBagIndex = 0;
    ShowCurrent();
    rotationRoutine = startRoutine(RotationLoop());
}

void NewsPanelManager::BuildBag() {
    shuffleBag.resize(newsGroups.size());
    for (std::size_t i = 0; i < shuffleBag.size(); ++i) shuffleBag[i] = static_cast<std::int32_t>(i);
    if (shuffleOrder) Shuffle();
    // Nothing is chosen yet: both callers set 0 afterwards, and ShowCurrent() ignores -1.
    currentBagIndex = -1;
}

void NewsPanelManager::Shuffle() {
    // Fisher-Yates from the end: slot i is swapped with one from 0 to i, itself included. The
    // upper bound of range() is exclusive, hence i + 1.
    for (int i = static_cast<int>(shuffleBag.size()) - 1; i >= 1; --i) {
        const int j = engine::Random::range(0, i + 1);
        std::swap(shuffleBag[i], shuffleBag[j]);
    }
}

void NewsPanelManager::ShowCurrent() {
    if (currentBagIndex < 0 || currentBagIndex >= static_cast<int>(shuffleBag.size())) return;
    const std::int32_t item = shuffleBag[currentBagIndex];
    // The list may have been edited since the bag was built.
    if (item < 0 || item >= static_cast<std::int32_t>(newsGroups.size())) return;
    const NewsGroup& g = newsGroups[item];
    if (engine::Image* i = imageSlot.get()) i->sprite = g.image;
    if (engine::Text* t = titleSlot.get()) t->text = g.title;
    if (engine::Text* t = descriptionSlot.get()) t->text = g.description;
}

engine::Routine NewsPanelManager::RotationLoop() {
    for (;;) {
        co_await engine::wait::seconds(interval);
        co_await AdvanceToNext();
    }
}

engine::Routine NewsPanelManager::AdvanceToNext() {
    currentBagIndex += 1;
    if (currentBagIndex >= static_cast<int>(shuffleBag.size())) {
        // Read before BuildBag() overwrites the old order.
        const std::int32_t last = shuffleBag.empty() ? -1 : shuffleBag.back();
        BuildBag();
        // A new shuffle may begin with the item just shown: after 2, 0, 1 a new bag of 1, 2, 0
        // becomes 2, 1, 0. A single item has nothing to swap with and simply comes again.
        if (shuffleOrder && shuffleBag.size() >= 2 && shuffleBag[0] == last)
            std::swap(shuffleBag[0], shuffleBag[1]);
        currentBagIndex = 0;
    }
    if (canvasGroup) {
        // The content changes between the two fades, while the group is at alpha 0.
        co_await Fade(1, 0);
        ShowCurrent();
        co_await Fade(0, 1);
    } else {
        ShowCurrent();
    }
}

engine::Routine NewsPanelManager::Fade(float from, float to) {
    float t = 0;
    while (t < fadeDuration) {
        t += engine::Time::deltaTime();
        // Looked up on every pass, since the group may be gone after a wait.
        if (engine::CanvasGroup* g = canvasGroup.get())
            g->alpha = from + (to - from) * std::clamp(t / fadeDuration, 0.0f, 1.0f);
        co_await engine::wait::nextFrame();
    }
    // Sets the exact end value, also when fadeDuration is 0 and the loop never runs.
    if (engine::CanvasGroup* g = canvasGroup.get()) g->alpha = to;
}

void NewsPanelManager::ForceNext() {
    if (shuffleBag.empty()) return;
    // The skip and the loop that follows it are one routine under rotationRoutine, so a press made
    // while an earlier skip still fades replaces it instead of adding a second loop.
    stopRoutine(rotationRoutine);
    rotationRoutine = startRoutine(AdvanceAndRestartLoop());
}

engine::Routine NewsPanelManager::AdvanceAndRestartLoop() {
    co_await AdvanceToNext();
    co_await RotationLoop();
}
