/*
 * Turns pointer events and typed text into control state, and raises events for listeners. Pointer
 * handlers check isInteractable before acting, while value setters called from code do not. The
 * notifying setters first bring the input within the control's rules, then compare it with the
 * stored value, store it and raise, so a listener reads the new state and an unchanged value stays
 * silent.
 */
#include "engine/ui/selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/utf8.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen_point.h"

namespace engine {

// ---- Selectable --------------------------------------------------------------------------------

bool Selectable::isInteractable() const {
    return interactable && isActiveAndEnabled() && effectiveGroupState(gameObject()).interactable;
}

void Selectable::awake() { ensureRectTransform(gameObject()); }

void Selectable::onPointerDown(const PointerEventData&) {
    if (!isInteractable()) return;
    if (EventSystem* es = EventSystem::current()) es->setSelectedGameObject(&gameObject());
}

void Selectable::onDisable() {
    // Clears the selection only when this object holds it, so disabling one control leaves
    // another's selection alone.
    if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == &gameObject())
        es->setSelectedGameObject(nullptr);
}

// ---- Button ------------------------------------------------------------------------------------

void Button::click() {
    if (isInteractable()) onClick.raise();
}

void Button::onPointerClick(const PointerEventData&) { click(); }

// ---- Slider ------------------------------------------------------------------------------------

float Slider::constrain(float v) const {
    // NaN is replaced first because std::clamp would pass it through. The bounds are ordered for
    // the clamp, which requires low not above high, so a minimum set above the maximum still
    // works.
    if (std::isnan(v)) v = min_;
    v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
    if (whole_) v = std::nearbyint(v);
    return v;
}

void Slider::setValue(float v) {
    const float c = constrain(v);
    // Compares the constrained value: asking for 5 on a 0 to 1 slider already at 1 raises nothing.
    if (c == value_) return;
    value_ = c;
    onValueChanged.raise(value_);
}

void Slider::setValueWithoutNotify(float v) { value_ = constrain(v); }

// Equal bounds would divide by zero, so they report 0.
float Slider::normalizedValue() const { return max_ == min_ ? 0.0f : (value_ - min_) / (max_ - min_); }

void Slider::setNormalizedValue(float t) {
    if (std::isnan(t)) t = 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    setValue(min_ + (max_ - min_) * t);
}

void Slider::onPointerDown(const PointerEventData& e) {
    // Selection comes first, so it is already requested when onValueChanged fires for the new
    // value.
    Selectable::onPointerDown(e);
    followPointer(e.position);
}

void Slider::onDrag(const PointerEventData& e) { followPointer(e.position); }

void Slider::followPointer(glm::vec2 screenPoint) {
    const auto* rt = getComponent<RectTransform>();
    if (!rt || !isInteractable()) return;
    const Canvas* canvas = nullptr;
    // Finds the nearest enabled canvas, starting with the slider's own object; its event camera
    // decides how the point is projected.
    for (const GameObject* o = &gameObject(); o && !canvas; o = o->parentObject())
        if (const auto* c = o->getComponent<Canvas>(); c && c->enabled()) canvas = c;
    // This call also refreshes the layout, so the rectangle is read after it. With x -50 and width
    // 100, a local x of 25 gives 0.75; points beyond the ends are clamped.
    const auto local = screenToLocalInRect(*rt, screenPoint, canvas ? canvas->eventCamera() : nullptr);
    const Rect r = rt->rect();
    if (!local || r.width <= 0) return;
    setNormalizedValue((local->x - r.x) / r.width);
}

void Slider::setMinValue(float v) {
    min_ = v;
    setValue(value_);
}

void Slider::setMaxValue(float v) {
    max_ = v;
    setValue(value_);
}

void Slider::setWholeNumbers(bool whole) {
    whole_ = whole;
    setValue(value_);
}

// ---- Toggle ------------------------------------------------------------------------------------

void Toggle::setIsOn(bool on) {
    if (on == on_) return;
    on_ = on;
    onValueChanged.raise(on_);
}

void Toggle::onPointerClick(const PointerEventData&) {
    if (isInteractable()) setIsOn(!on_);
}

// ---- InputField --------------------------------------------------------------------------------

std::string InputField::limited(std::string_view text) const {
    // Cuts only where a code point starts, so no multi-byte character is split. With limit 2,
    // "añb" is cut at byte 3, where the third character begins, leaving "añ".
    if (limit_ <= 0) return std::string(text);
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A code point starts at every byte that is not a continuation byte (10xxxxxx).
        if ((static_cast<unsigned char>(text[i]) & 0xC0u) != 0x80u && count++ == limit_)
            return std::string(text.substr(0, i));
    }
    return std::string(text);
}

void InputField::setText(std::string_view text) {
    std::string next = limited(text);
    if (next == text_) return;
    text_ = std::move(next);
    onValueChanged.raise(text_);
}

void InputField::setTextWithoutNotify(std::string_view text) { text_ = limited(text); }

void InputField::setCharacterLimit(int limit) {
    limit_ = std::max(limit, 0);
    // Going through setText shortens text that is now too long and notifies only if it was cut. A
    // limit of 0 or less means no limit.
    setText(std::string(text_));
}

void InputField::activate() {
    if (isInteractable()) focused_ = true;
}

void InputField::deactivate() {
    if (!focused_) return;
    // Cleared before the event, so a listener that calls deactivate again returns at the check
    // above and onEndEdit is not raised twice.
    focused_ = false;
    onEndEdit.raise(text_);
}

void InputField::onPointerClick(const PointerEventData&) { activate(); }

// Edits a copy and stores it once, so a frame with many keys raises onValueChanged at most once.
// With limit 3 and text "ab", typing c, Backspace, d, e gives "abd": the e finds the field full.
void InputField::update() {
    if (!focused_) return;
    const std::string& typed = Input::system().state().inputString;
    if (typed.empty()) return;
    std::string next = text_;
    auto count = static_cast<int>(utf8::characterCount(next));
    bool ended = false;
    for (std::size_t pos = 0; pos < typed.size() && !ended;) {
        const auto c = utf8::decode(typed, pos);
        // Undecodable input stops the loop, but the characters already applied are kept.
        if (!c) break;
        if (*c == '\b') {
            if (!next.empty()) next.erase(utf8::lastCharacterStart(next)), --count;
        } else if (*c == '\n') {
            // Anything typed after the newline in the same frame is dropped.
            ended = true;
        } else if (limit_ <= 0 || count < limit_) {
            utf8::append(next, *c);
            ++count;
        }
    }
    setText(next);
    // Runs after setText so that onEndEdit receives the final text.
    if (ended) deactivate();
}

}  // namespace engine
