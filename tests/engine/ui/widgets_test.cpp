/*
 * Tests the UI controls in two ways: WidgetsTest builds controls and mostly calls their methods
 * directly, while PointerWidgetsTest adds an EventSystem and drives them through the scripted
 * mouse and keyboard. Input given to Input::device() reaches a control only when a frame is
 * stepped, so the helpers step one after each move or press. Listeners append what they receive to
 * local vectors, and comparing whole vectors catches extra or missing notifications as well as
 * wrong values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/ui/pointer_events.h"
#include "ui_fixture.h"

using namespace engine;
using ui_test::UiTest;

namespace {

class WidgetsTest : public UiTest {
protected:
    // The control sits on a bare object with no canvas or rect set up here, which is enough for
    // tests that call its methods directly.
    template <class T>
    T& control() {
        return GameObject::create("control").addComponent<T>();
    }
};

TEST_F(WidgetsTest, SliderClampsRoundsAndNotifiesOnChange) {
    auto& s = control<Slider>();
    std::vector<float> changes;
    s.onValueChanged.add([&](float v) { changes.push_back(v); });
    s.setMinValue(0);
    s.setMaxValue(10);
    struct Step {
        const char* what;
        std::function<void(Slider&)> action;
        float value;
        std::vector<float> notified;  // what this step raised
    };
    // The steps run in order on one slider and each starts from the state the last one left, so
    // they can't be reordered freely. With whole numbers on, 7.5 becomes 8 under either tie rule;
    // it is 2.5 becoming 2 that tells half-to-even from half-up.
    const std::vector<Step> steps = {
        {"set", [](Slider& x) { x.setValue(2.5f); }, 2.5f, {2.5f}},
        {"same value again", [](Slider& x) { x.setValue(2.5f); }, 2.5f, {}},
        {"above the max", [](Slider& x) { x.setValue(40); }, 10, {10}},
        {"below the min", [](Slider& x) { x.setValue(-3); }, 0, {0}},
        {"NaN reads as the min", [](Slider& x) { x.setValue(std::nanf("")); }, 0, {}},
        {"without notify", [](Slider& x) { x.setValueWithoutNotify(7.5f); }, 7.5f, {}},
        {"whole numbers round half to even", [](Slider& x) { x.setWholeNumbers(true); }, 8, {8}},
        {"whole numbers, set", [](Slider& x) { x.setValue(2.5f); }, 2, {2}},
        {"lower max re-clamps", [](Slider& x) { x.setMaxValue(1); }, 1, {1}},
        {"normalized",
         [](Slider& x) {
             // The step before left the maximum at 1. Raising it to 5 keeps the value 1 in range
             // and raises nothing, then 0.5 of the range gives 2.5.
             x.setMaxValue(5);
             x.setNormalizedValue(0.5f);
         },
         2,
         {2}},  // 2.5 rounds to 2
    };
    for (const auto& st : steps) {
        SCOPED_TRACE(st.what);
        // Clearing here also drops anything raised while the range was being set up, so each
        // comparison covers one step only.
        changes.clear();
        st.action(s);
        EXPECT_EQ(s.value(), st.value);
        EXPECT_EQ(changes, st.notified);
    }
    // Computed from the stored value, 2 / 5, and not from the 0.5 that was asked for.
    EXPECT_FLOAT_EQ(s.normalizedValue(), 0.4f);
}

TEST_F(WidgetsTest, ToggleFlipsOnClickOnlyWhileInteractable) {
    Canvas& canvas = makeCanvas();
    GameObject& o = element(canvas.transform(), "toggle", {0, 0}, {100, 100}, {50, 50});
    o.addComponent<Image>();
    auto& t = o.addComponent<Toggle>();
    std::vector<bool> changes;
    t.onValueChanged.add([&](bool on) { changes.push_back(on); });
    EXPECT_TRUE(t.isOn());
    // The touch begins and ends in separate frames, so the toggle sees a press and then a release
    // at its centre.
    auto tap = [&] {
        Input::device().touchBegin(0, {100, 100});
        stepFrames(1);
        Input::device().touchEnd(0);
        stepFrames(1);
    };
    tap();
    EXPECT_FALSE(t.isOn());
    t.interactable = false;
    tap();
    EXPECT_FALSE(t.isOn());
    // The silent setter has already turned it on, so setIsOn(true) changes nothing and raises
    // nothing. The only entry left is the false from the first tap.
    t.setIsOnWithoutNotify(true);
    t.setIsOn(true);
    EXPECT_EQ(changes, (std::vector<bool>{false}));
}

TEST_F(WidgetsTest, InputFieldLimitCountsCharactersNotBytes) {
    auto& f = control<InputField>();
    std::vector<std::string> changes;
    f.onValueChanged.add([&](const std::string& s) { changes.push_back(s); });
    struct Case {
        int limit;
        const char* text;
        const char* stored;
    };
    // "Ñandú" is 5 characters but 7 bytes in UTF-8, so a limit counted in bytes would stop at
    // "Ñand". A limit of 0 also leaves the text whole.
    const Case cases[] = {
        {0, "Ñandú rápido", "Ñandú rápido"},
        {5, "Ñandú rápido", "Ñandú"},
        {1, "ñ", "ñ"},
        {3, "abcdef", "abc"},
        {-4, "abcdef", "abcdef"},  // no limit
    };
    for (const auto& c : cases) {
        f.setCharacterLimit(c.limit);
        f.setText(c.text);
        EXPECT_EQ(f.text(), c.stored) << c.limit << " " << c.text;
    }
    f.setText("Ñandú");
    f.setCharacterLimit(2);
    EXPECT_EQ(f.text(), "Ña") << "a lower limit cuts the text it has";
    EXPECT_EQ(changes.back(), "Ña");
    // The text is now "xy", but the last recorded change must still be the cut one.
    f.setTextWithoutNotify("xy");
    EXPECT_EQ(changes.back(), "Ña");

    std::vector<std::string> ended;
    f.onEndEdit.add([&](const std::string& s) { ended.push_back(s); });
    f.deactivate();
    EXPECT_TRUE(ended.empty()) << "was not being edited";
    f.activate();
    f.deactivate();
    // Ending an edit reports the current text even though nothing was typed during it.
    EXPECT_EQ(ended, (std::vector<std::string>{"xy"}));
}

TEST_F(WidgetsTest, ButtonListenersAddRemoveAndClear) {
    auto& b = control<Button>();
    std::vector<int> calls;
    // add returns a handle, and remove needs it to find this one listener among the others.
    auto first = b.onClick.add([&] { calls.push_back(1); });
    b.onClick.add([&] { calls.push_back(2); });
    b.click();
    EXPECT_TRUE(b.onClick.remove(first));
    b.click();
    b.interactable = false;
    b.click();
    b.interactable = true;
    b.onClick.clear();
    b.click();
    // The first click gives 1 and 2, and the second gives only 2 because the first listener is
    // gone. The clicks while not interactable and after clear give nothing.
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 2}));

    // A copy of the button carries none of the run-time listeners.
    b.onClick.add([&] { calls.push_back(3); });
    GameObject& copy = instantiate(b.gameObject());
    copy.getComponent<Button>()->click();
    // Still the three calls from before: a listener carried over to the copy would have made it
    // four.
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(WidgetsTest, DispatcherEntriesBelongToTheirObject) {
    auto& d = GameObject::create("d").addComponent<PointerEventDispatcher>();
    int downs = 0;
    d.addEntry(PointerEventType::PointerDown, [&](const PointerEventData&) {
        ++downs;
        d.addEntry(PointerEventType::PointerDown, [&](const PointerEventData&) { downs += 10; });
    });
    d.addEntry(PointerEventType::PointerUp, [&](const PointerEventData&) { downs += 100; });
    PointerEventData e;
    d.onPointerDown(e);
    EXPECT_EQ(downs, 1) << "an entry added while running waits for the next event";
    d.onPointerDown(e);
    // The second event adds 1 and then 10 from the entry the first event left, so 1 + 11 = 12. It
    // also queues another entry, which the removal below discards before it can run.
    EXPECT_EQ(downs, 12);
    d.removeEntries(PointerEventType::PointerDown);
    d.onPointerDown(e);
    d.onPointerUp(e);
    // Removal is by event type: the three PointerDown entries are gone, while the PointerUp one
    // still adds its 100.
    EXPECT_EQ(downs, 112);
    GameObject& copy = instantiate(d.gameObject());
    EXPECT_EQ(copy.getComponent<PointerEventDispatcher>()->entryCount(), 0);
}

}  // namespace

namespace {

// A control on an overlay canvas spanning x 200..400 around y 100, and the mouse that drives it.
class PointerWidgetsTest : public UiTest {
protected:
    PointerWidgetsTest() { GameObject::create("EventSystem").addComponent<EventSystem>(); }

    template <class T>
    T& placed() {
        Canvas& canvas = makeCanvas();
        GameObject& o = element(canvas.transform(), "control", {0, 0}, {300, 100}, {200, 20});
        o.addComponent<Image>();
        return o.addComponent<T>();
    }
    void moveTo(float x) {
        Input::device().setMousePosition({x, 100});
        stepFrames(1);
    }
    // Press and release must be separate calls, because both within one frame would not give the
    // control a frame with the button held.
    void press(bool down) {
        if (down)
            Input::device().pressMouseButton(0);
        else
            Input::device().releaseMouseButton(0);
        stepFrames(1);
    }
};

TEST_F(PointerWidgetsTest, SliderFollowsADragUntilReleased) {
    auto& s = placed<Slider>();
    s.setMaxValue(10);
    std::vector<float> values;
    s.onValueChanged.add([&](float v) { values.push_back(v); });

    // The value follows x across the 200 units of width: (250 - 200) / 200 * 10 = 2.5, 350 gives
    // 7.5 and 300 gives 5. Positions beyond either end clamp to 10 and 0, and the move to 390
    // comes after the release, so it adds nothing.
    moveTo(250);
    press(true);
    EXPECT_FLOAT_EQ(s.value(), 2.5f) << "the press sets the value where it lands";
    moveTo(350);
    moveTo(520);  // past the end, off the slider: still dragging it
    moveTo(120);
    moveTo(300);
    press(false);
    moveTo(390);
    EXPECT_EQ(values, (std::vector<float>{2.5f, 7.5f, 10, 0, 5}));
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), &s.gameObject());

    // The pointer is still at 390, where a press on an interactable slider would set 9.5.
    s.interactable = false;
    press(true);
    moveTo(210);
    press(false);
    EXPECT_FLOAT_EQ(s.value(), 5);
}

TEST_F(PointerWidgetsTest, InputFieldTakesTypedTextWhileFocused) {
    auto& f = placed<InputField>();
    f.setCharacterLimit(5);
    std::vector<std::string> ended;
    f.onEndEdit.add([&](const std::string& s) { ended.push_back(s); });
    auto type = [&](std::string_view text) {
        EXPECT_TRUE(Input::device().typeText(text)) << text;
        stepFrames(1);
    };
    // No frame follows the release, so it is first seen in whichever frame the test steps next.
    auto key = [&](KeyCode k) {
        Input::device().pressKey(k);
        stepFrames(1);
        Input::device().releaseKey(k);
    };

    type("ignored");  // not focused yet
    EXPECT_EQ(f.text(), "");
    moveTo(300);
    press(true);
    press(false);
    ASSERT_TRUE(f.isFocused());

    type("Ñu\xF0\x9F\x8C\xB1");  // a seedling, outside the basic plane
    EXPECT_EQ(f.text(), "Ñu\xF0\x9F\x8C\xB1");
    // The seedling takes four bytes but counts as one character, so a single Backspace has to
    // remove all four.
    key(KeyCode::Backspace);
    EXPECT_EQ(f.text(), "Ñu") << "the whole character is erased";
    // Two characters remain and the limit is 5, so only three of these six fit.
    type("abcdef");
    EXPECT_EQ(f.text(), "Ñuabc") << "typing stops at the limit";
    // Sent without stepping a frame, so the "x" and the Return arrive together. The text is
    // already at its limit, so the "x" must not show up in what the end of the edit reports.
    Input::device().typeText("x");
    key(KeyCode::Return);
    EXPECT_EQ(ended, (std::vector<std::string>{"Ñuabc"}));
    EXPECT_FALSE(f.isFocused());
    type("y");
    EXPECT_EQ(f.text(), "Ñuabc");

    // Focused again, an erase and a press elsewhere end the edit too.
    press(true);
    press(false);
    key(KeyCode::Backspace);
    // The control ends at x 400, so this press lands outside it and takes the focus away.
    moveTo(600);
    press(true);
    press(false);
    EXPECT_EQ(ended, (std::vector<std::string>{"Ñuabc", "Ñuab"}));
}

}  // namespace
