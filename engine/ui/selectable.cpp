#include "engine/ui/selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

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
    if (std::isnan(v)) v = min_;
    v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
    if (whole_) v = std::nearbyint(v);
    return v;
}

void Slider::setValue(float v) {
    const float c = constrain(v);
    if (c == value_) return;
    value_ = c;
    onValueChanged.raise(value_);
}

void Slider::setValueWithoutNotify(float v) { value_ = constrain(v); }

float Slider::normalizedValue() const { return max_ == min_ ? 0.0f : (value_ - min_) / (max_ - min_); }

void Slider::setNormalizedValue(float t) {
    if (std::isnan(t)) t = 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    setValue(min_ + (max_ - min_) * t);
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
    setText(std::string(text_));
}

void InputField::activate() {
    if (isInteractable()) focused_ = true;
}

void InputField::deactivate() {
    if (!focused_) return;
    focused_ = false;
    onEndEdit.raise(text_);
}

void InputField::onPointerClick(const PointerEventData&) { activate(); }

}  // namespace engine
