/*
 * Turns a key into its text name and back through one table indexed by the enum's value, so the
 * names must stay in the enum's order: KeyCode::A is 1 and kNames[1] is "A".
 */
#include "engine/input/key_code.h"

#include <array>

namespace engine {

namespace {
// clang-format off
constexpr std::array<std::string_view, kKeyCodeCount> kNames = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U",
    "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "Space", "Return", "Escape", "Tab", "Backspace", "Delete",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};
// clang-format on
static_assert(kNames.back() == "F12", "every key needs a name");
}  // namespace

std::string_view keyCodeName(KeyCode key) {
    const auto i = static_cast<std::size_t>(key);
    // Count and anything past it fall back to the name of None instead of reading beyond the
    // table.
    return i < kNames.size() ? kNames[i] : kNames[0];
}

std::optional<KeyCode> keyCodeFromName(std::string_view name) {
    // Starts at 1 to skip None.
    for (std::size_t i = 1; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<KeyCode>(i);
    return std::nullopt;
}

}  // namespace engine
