#pragma once
// What the shop's hover relays call on the shop. They hold the shop through this face, since it is the shop
// that puts them on its buttons and cards.
namespace engine {
class RectTransform;
}  // namespace engine

class ITiendaDeSobres {
public:
    virtual ~ITiendaDeSobres() = default;
    virtual void OnPackButtonHoverEnter(engine::RectTransform& button) = 0;
    virtual void OnPackButtonHoverExit(engine::RectTransform& button) = 0;
    virtual void OnCardHoverEnter(engine::RectTransform& card) = 0;
    virtual void OnCardHoverExit(engine::RectTransform& card) = 0;
};
