#pragma once
// The sticker-pack shop panel as the menus open it: one button per shipped pack, the pack's information,
// the spot the bought pack slides to, and the reveal with its spotlight, stack area and card templates.
#include <array>
#include <string_view>

namespace engine {
class GameObject;
}  // namespace engine

class Scr_ShopManager;

namespace content {

// The packs on sale, in the order of their buttons.
inline constexpr std::array<std::string_view, 3> kSobresEnVenta = {"sobre_semilla", "sobre_huerto",
                                                                   "sobre_cosecha"};

// The shop's controls inside `panel`, which the menus show and hide; the shop is on the panel and sets its
// packs up each time the panel is shown.
Scr_ShopManager& ConstruirPanelTienda(engine::GameObject& panel);

}  // namespace content
