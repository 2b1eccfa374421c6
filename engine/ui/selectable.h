#pragma once
// UI controls that react to pointers: buttons, sliders, toggles and text fields.
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/pointer_events.h"

namespace engine {

// Base of the controls: an interactable flag that canvas groups above can override, and selection.
class Selectable : public Component, public PointerHandler {
public:
    bool interactable = true;

    // Its own flag, active and enabled, and every canvas group above lets it interact.
    bool isInteractable() const;

    // Selection by the event system (a press on an interactable control selects it).
    virtual void onSelect() {}
    virtual void onDeselect() {}

    void onPointerDown(const PointerEventData& e) override;
    void awake() override;
    void onDisable() override;
};

class Button : public Selectable {
public:
    HUERTO_COMPONENT(Button)

    // Raised on a click (down and up over the button) while interactable; clear() removes all listeners.
    Event<> onClick;

    // Clicks from code, under the same rule.
    void click();
    void onPointerClick(const PointerEventData& e) override;
};

class Slider : public Selectable {
public:
    HUERTO_COMPONENT(Slider)

    Event<float> onValueChanged;

    float value() const { return value_; }
    // Clamped to [minValue, maxValue] and rounded (half to even) with wholeNumbers; raises
    // onValueChanged when the stored value changes.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float t);

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    bool wholeNumbers() const { return whole_; }
    // Each re-applies the rules to the current value (and notifies when that changes it).
    void setMinValue(float v);
    void setMaxValue(float v);
    void setWholeNumbers(bool whole);

    // A press and a drag set the value from where the pointer is along the slider's width, the minimum
    // at its left edge, while interactable.
    void onPointerDown(const PointerEventData& e) override;
    void onDrag(const PointerEventData& e) override;

private:
    float constrain(float v) const;
    void followPointer(glm::vec2 screenPoint);

    float min_ = 0.0f, max_ = 1.0f, value_ = 0.0f;
    bool whole_ = false;
};

class Toggle : public Selectable {
public:
    HUERTO_COMPONENT(Toggle)

    Event<bool> onValueChanged;

    bool isOn() const { return on_; }
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on) { on_ = on; }
    // A click flips it while interactable.
    void onPointerClick(const PointerEventData& e) override;

private:
    bool on_ = true;
};

// A single-line text field. A click focuses it; while focused it takes the frame's typed text (Backspace
// erases the last character) within its limit; Return, losing the selection or deactivate() ends the edit.
class InputField : public Selectable {
public:
    HUERTO_COMPONENT(InputField)

    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    // Cut to characterLimit characters (UTF-8 code points) when that is above 0.
    void setText(std::string_view text);
    void setTextWithoutNotify(std::string_view text);
    int characterLimit() const { return limit_; }
    void setCharacterLimit(int limit);

    bool isFocused() const { return focused_; }
    void activate();
    // Raises onEndEdit with the text when the field was focused.
    void deactivate();

    void onPointerClick(const PointerEventData& e) override;
    void onDeselect() override { deactivate(); }
    void update() override;

private:
    std::string limited(std::string_view text) const;

    std::string text_;
    int limit_ = 0;
    bool focused_ = false;
};

}  // namespace engine
