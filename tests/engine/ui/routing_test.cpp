/*
 * Drives simulated touches and a mouse through whole frames and checks which UI element receives
 * the pointer events and clicks. Input is queued on the device, stepFrames() lets the engine route
 * it, and callbacks write what arrived into a Probe that the test then compares. The tests cover
 * stacking order, canvas groups, several pointers at once, camera canvases, selection, and the
 * order of events relative to update(). Positions are screen pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/pointer_events.h"
#include "ui_fixture.h"

using namespace engine;
using ui_test::UiTest;

namespace {

// Counts clicks of a button and records its pointer events by name.
struct Probe {
    int clicks = 0;
    std::vector<std::string> events;
};

class RoutingTest : public UiTest {
protected:
    // Without this the mouse would be a further pointer that could add its own enter and exit
    // events to the exact sequences compared below.
    RoutingTest() { Input::device().setMousePresent(false); }

    // The callbacks hold the probe by reference, so it must stay at the same address and outlive
    // every frame stepped while the button exists.
    Button& probed(Transform& parent, const char* name, glm::vec2 center, glm::vec2 size, Probe& probe) {
        Button& b = button(parent, name, center, size);
        b.onClick.add([&probe] { ++probe.clicks; });
        auto& d = b.gameObject().addComponent<PointerEventDispatcher>();
        const std::pair<PointerEventType, const char*> kinds[] = {{PointerEventType::PointerEnter, "enter"},
                                                                  {PointerEventType::PointerExit, "exit"},
                                                                  {PointerEventType::PointerDown, "down"},
                                                                  {PointerEventType::PointerUp, "up"},
                                                                  {PointerEventType::PointerClick, "click"}};
        for (auto [type, label] : kinds) {
            // The string is copied into the lambda, as a structured binding cannot be captured
            // before C++20.
            std::string l = label;
            d.addEntry(type, [&probe, l](const PointerEventData& e) {
                probe.events.push_back(l + "@" + std::to_string(e.pointerId));
            });
        }
        return b;
    }

    // Press and release fall in separate frames, so the press is routed before the finger lifts.
    // Both frames have been processed on return, and the results can be read at once.
    void tap(int finger, glm::vec2 at) {
        Input::device().touchBegin(finger, at);
        stepFrames(1);
        Input::device().touchEnd(finger);
        stepFrames(1);
    }
};

using Events = std::vector<std::string>;

TEST_F(RoutingTest, TapClicksTheButtonUnderTheFinger) {
    Canvas& canvas = makeCanvas();
    Probe a, b;
    probed(canvas.transform(), "a", {200, 200}, {100, 100}, a);
    probed(canvas.transform(), "b", {600, 200}, {100, 100}, b);
    tap(0, {230, 170});
    EXPECT_EQ(a.clicks, 1);
    // The first frame gives enter and down. The release gives up, then click, and last exit,
    // because a lifted finger no longer hovers over anything.
    EXPECT_EQ(a.events, (Events{"enter@0", "down@0", "up@0", "click@0", "exit@0"}));
    EXPECT_EQ(b.clicks, 0);
    EXPECT_TRUE(b.events.empty());
    // The buttons cover x from 150 to 250 and from 550 to 650, so 400 hits neither.
    tap(1, {400, 200});  // between them
    EXPECT_EQ(a.clicks + b.clicks, 1);
}

TEST_F(RoutingTest, UpAndClickGoToThePressedElement) {
    Canvas& canvas = makeCanvas();
    Probe a, b;
    probed(canvas.transform(), "a", {200, 200}, {100, 100}, a);
    probed(canvas.transform(), "b", {600, 200}, {100, 100}, b);
    Input::device().touchBegin(4, {200, 200});
    stepFrames(1);
    Input::device().touchMove(4, {600, 200});
    stepFrames(1);
    Input::device().touchEnd(4);
    stepFrames(1);
    // Hovering follows the finger, but the press stays with the element where it began: it gets
    // "up" after its "exit", while the other button sees only enter and exit.
    EXPECT_EQ(a.events, (Events{"enter@4", "down@4", "exit@4", "up@4"}));
    EXPECT_EQ(b.events, (Events{"enter@4", "exit@4"}));
    EXPECT_EQ(a.clicks + b.clicks, 0) << "released over another element";

    // Sliding off and back before letting go still clicks; a cancelled touch never does.
    Input::device().touchBegin(4, {200, 200});
    stepFrames(1);
    Input::device().touchMove(4, {600, 200});
    stepFrames(1);
    Input::device().touchMove(4, {210, 210});
    stepFrames(1);
    Input::device().touchEnd(4);
    stepFrames(1);
    EXPECT_EQ(a.clicks, 1);
    Input::device().touchBegin(4, {200, 200});
    stepFrames(1);
    Input::device().touchCancel(4);
    stepFrames(1);
    EXPECT_EQ(a.clicks, 1);
    // Cancelling still delivers up and exit, so an element that reacted to the press can undo it;
    // only the click is withheld.
    EXPECT_EQ(std::vector<std::string>(a.events.end() - 3, a.events.end()),
              (Events{"down@4", "up@4", "exit@4"}));
}

TEST_F(RoutingTest, TopmostIsHigherSortingOrderThenLaterInHierarchy) {
    Canvas& low = makeCanvas("low", 0);
    Probe first, second, onTop;
    Button& firstButton = probed(low.transform(), "first", {300, 300}, {200, 200}, first);
    probed(low.transform(), "second", {300, 300}, {200, 200}, second);
    tap(0, {300, 300});
    EXPECT_EQ(second.clicks, 1) << "later sibling draws over the earlier one";
    EXPECT_EQ(first.clicks, 0);

    // Reordering siblings changes the hit order, so the same point now reaches the other button.
    firstButton.transform().setAsLastSibling();
    tap(0, {300, 300});
    EXPECT_EQ(first.clicks, 1);

    // A canvas made earlier but sorted higher wins over everything in the low one.
    Canvas& high = makeCanvas("high", 5);
    probed(high.transform(), "onTop", {350, 350}, {50, 50}, onTop);
    // The point lies inside both stacked buttons (200 to 400) and the small one (325 to 375), so
    // sorting order alone decides between the canvases.
    tap(0, {350, 350});
    EXPECT_EQ(onTop.clicks, 1);
    EXPECT_EQ(first.clicks, 1);

    // A child draws over its parent.
    Probe child;
    probed(firstButton.transform(), "child", {10, 10}, {20, 20}, child);
    tap(0, {210, 210});  // the child's rect: pivot of its parent's lower-left corner + (10, 10)
    EXPECT_EQ(child.clicks, 1);
    // The parent's count stays put: a click taken by the child is not passed on to the button
    // beneath it.
    EXPECT_EQ(first.clicks, 1);
}

TEST_F(RoutingTest, CanvasGroupsAndNonInteractableControls) {
    Canvas& canvas = makeCanvas();
    Probe below, above;
    probed(canvas.transform(), "below", {300, 300}, {200, 200}, below);
    GameObject& outer = element(canvas.transform(), "outer", {0, 0}, {300, 300}, {400, 400});
    auto& outerGroup = outer.addComponent<CanvasGroup>();
    GameObject& inner = element(outer.transform(), "inner", {0.5f, 0.5f}, {0, 0}, {400, 400});
    auto& innerGroup = inner.addComponent<CanvasGroup>();
    // The groups span 100 to 500 on screen, so (200, 200) from their lower-left corner is (300,
    // 300), and both buttons cover the same square. The groups' objects have no graphic and are
    // not hit themselves.
    Button& top = probed(inner.transform(), "above", {200, 200}, {200, 200}, above);

    struct Case {
        const char* what;
        // The two kinds of flag act at different stages. blocksRaycasts decides whether the
        // element is hit at all, so switching it off lets the tap through to the lower button. The
        // interactable flags act after the hit is settled, so the lower button gets nothing.
        bool outerInteractable, innerBlocks, buttonInteractable, innerIgnoresParents;
        int aboveClicks, belowClicks;
        bool aboveDown;
    };
    const Case cases[] = {
        {"all on", true, true, true, false, 1, 0, true},
        {"outer group not interactable: the hit stops there", false, true, true, false, 0, 0, false},
        {"inner group ignores the outer one", false, true, true, true, 1, 0, true},
        {"inner group lets raycasts through", true, false, true, false, 0, 1, false},
        {"button not interactable: it still blocks", true, true, false, false, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        outerGroup.interactable = c.outerInteractable;
        innerGroup.blocksRaycasts = c.innerBlocks;
        innerGroup.ignoreParentGroups = c.innerIgnoresParents;
        top.interactable = c.buttonInteractable;
        // Assigning resets the contents in place; the callbacks keep pointing at the same object.
        above = Probe{};
        below = Probe{};
        tap(0, {300, 300});
        EXPECT_EQ(above.clicks, c.aboveClicks);
        EXPECT_EQ(below.clicks, c.belowClicks);
        const bool sawDown =
            std::find(above.events.begin(), above.events.end(), "down@0") != above.events.end();
        EXPECT_EQ(sawDown, c.aboveDown);
    }

    // Inactive elements and non-targets are not hit at all.
    outerGroup.interactable = true;
    innerGroup.blocksRaycasts = true;
    top.interactable = true;
    // With its image no longer a target the button offers nothing to hit, although it is active
    // and interactable.
    top.getComponent<Image>()->raycastTarget = false;
    below = Probe{};
    tap(0, {300, 300});
    EXPECT_EQ(below.clicks, 1);
    top.getComponent<Image>()->raycastTarget = true;
    inner.setActive(false);
    tap(0, {300, 300});
    // The probe was not reset after the previous tap, so 2 means one more click.
    EXPECT_EQ(below.clicks, 2);
}

TEST_F(RoutingTest, FingersAreSeparatePointersAndTheMouseIsMinusOne) {
    Canvas& canvas = makeCanvas();
    Probe jump, fire;
    probed(canvas.transform(), "jump", {1700, 200}, {150, 150}, jump);
    probed(canvas.transform(), "fire", {200, 200}, {150, 150}, fire);
    Input::device().touchBegin(0, {1700, 200});
    stepFrames(1);
    // The second finger goes down while the first is still held, so presses have to be tracked per
    // pointer id.
    Input::device().touchBegin(1, {200, 200});
    stepFrames(1);
    Input::device().touchEnd(0);
    stepFrames(1);
    EXPECT_EQ(jump.events, (Events{"enter@0", "down@0", "up@0", "click@0", "exit@0"}));
    // Lifting finger 0 must not release finger 1, which stays down for the rest of the test.
    EXPECT_EQ(fire.events, (Events{"enter@1", "down@1"}));

    Input::device().setMousePresent(true);
    Input::device().setMousePosition({1700, 200});
    Input::device().pressMouseButton(0);
    Input::device().releaseMouseButton(0);  // a click within one frame
    stepFrames(1);
    // Five events from the finger plus four from the mouse. There is no exit, because the mouse
    // goes on hovering after its release.
    EXPECT_EQ(jump.events.size(), 9u);
    EXPECT_EQ(std::vector<std::string>(jump.events.begin() + 5, jump.events.end()),
              (Events{"enter@-1", "down@-1", "up@-1", "click@-1"}));
    EXPECT_EQ(jump.clicks, 2);
}

// What the touch controls need: a key pressed by a pointer event is visible to update() in the same frame.
class PressWatcher : public Component {
public:
    HUERTO_COMPONENT(PressWatcher)
    bool* pressed = nullptr;
    std::vector<std::int64_t> seen;
    // Reads the flag through the pointer without a check, so it must be set before the first frame
    // is stepped.
    void update() override {
        if (*pressed) seen.push_back(engine::Time::frameCount());
    }
};

TEST_F(RoutingTest, PointerEventsRunBeforeUpdate) {
    Canvas& canvas = makeCanvas();
    GameObject& zone = element(canvas.transform(), "zone", {0, 0}, {100, 100}, {100, 100});
    zone.addComponent<Image>();
    bool pressed = false;
    auto& d = zone.addComponent<PointerEventDispatcher>();
    d.addEntry(PointerEventType::PointerDown, [&](const PointerEventData&) { pressed = true; });
    d.addEntry(PointerEventType::PointerUp, [&](const PointerEventData&) { pressed = false; });
    auto& w = GameObject::create("w").addComponent<PressWatcher>();
    w.pressed = &pressed;
    stepFrames(1);
    Input::device().touchBegin(2, {100, 100});
    stepFrames(2);
    Input::device().touchEnd(2);
    stepFrames(2);
    // The touch starts before frame 2 and ends before frame 4. Frame 2 is in the list because the
    // press is routed before update(), and frame 4 is not because the release is too; the reverse
    // order would give 3 and 4.
    EXPECT_EQ(w.seen, (std::vector<std::int64_t>{2, 3}));
}

TEST_F(RoutingTest, CameraCanvasRoutesThroughItsCamera) {
    GameObject& camObj = GameObject::create("cam");
    camObj.transform().setPosition({0, 10, 0});
    camObj.transform().setEulerAngles({30, 45, 0});
    Canvas& canvas = makeCanvas();
    canvas.renderMode = RenderMode::ScreenSpaceCamera;
    canvas.worldCamera = &camObj.addComponent<Camera>();
    Probe p;
    probed(canvas.transform(), "b", {1500, 900}, {100, 100}, p);
    // The button covers 1450 to 1550 by 850 to 950. This tap is near one corner and the next near
    // the opposite one, so a shifted or mirrored mapping would miss.
    tap(0, {1540, 940});
    EXPECT_EQ(p.clicks, 1);
    // The canvas follows its camera.
    camObj.transform().setEulerAngles({0, 0, 0});
    // The same pixels must hit after the camera has turned, so the canvas has to be placed anew
    // from the camera's current pose.
    tap(0, {1460, 860});
    EXPECT_EQ(p.clicks, 2);
    tap(0, {1400, 900});
    EXPECT_EQ(p.clicks, 2);
}

TEST_F(RoutingTest, PressSelectsAndPressingElsewhereEndsTheEdit) {
    // The selection is read through EventSystem::current(), which is dereferenced below and so
    // needs a live instance.
    GameObject::create("events").addComponent<EventSystem>();
    Canvas& canvas = makeCanvas();
    GameObject& fieldObj = element(canvas.transform(), "field", {0, 0}, {300, 300}, {200, 50});
    fieldObj.addComponent<Image>();
    auto& field = fieldObj.addComponent<InputField>();
    std::vector<std::string> ended;
    field.onEndEdit.add([&](const std::string& t) { ended.push_back(t); });
    Probe other;
    probed(canvas.transform(), "other", {800, 300}, {100, 100}, other);

    tap(0, {300, 300});
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), &fieldObj);
    EXPECT_TRUE(field.isFocused());
    field.setText("Ñandú");
    tap(0, {800, 300});
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), GameObject::find("other"));
    EXPECT_FALSE(field.isFocused());
    // Exactly one entry: neither gaining focus nor setText() ends the edit, only the press
    // elsewhere, and the callback receives the text as it then stands.
    EXPECT_EQ(ended, (std::vector<std::string>{"Ñandú"}));
    tap(0, {1500, 1000});  // nothing there
    // A press on empty space clears the selection rather than leaving the last button selected.
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), nullptr);
}

}  // namespace
