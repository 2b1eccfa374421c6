#pragma once
// Keyboard keys as the game names them, with the text names the replay format and logs use.
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// Dense values: they index the per-frame key tables. Count is not a key.
// clang-format off
enum class KeyCode : std::uint8_t {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Tab, Backspace, Delete,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};
// clang-format on

inline constexpr std::size_t kKeyCodeCount = static_cast<std::size_t>(KeyCode::Count);

// "Space", "Alpha1", "F12"...; "None" for None and for values outside the enum.
std::string_view keyCodeName(KeyCode key);
// Exact, case-sensitive name; None is not accepted (it is no key).
std::optional<KeyCode> keyCodeFromName(std::string_view name);

}  // namespace engine
