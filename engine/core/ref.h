#pragma once
// Weak references to objects and components: they read as null once the target is destroyed.
#include <type_traits>

#include "engine/core/handle.h"

namespace engine {

class Component;
class GameObject;
class Transform;

namespace detail {
Transform* resolveTransform(SlotHandle h);
SlotHandle objectHandleOfTransform(const Transform& t);
Component* resolveComponent(SlotHandle h);
GameObject* resolveObject(SlotHandle h);
// While an object hierarchy is being copied, handles into it are redirected to the copies.
SlotHandle remapComponent(SlotHandle h);
SlotHandle remapObject(SlotHandle h);
extern thread_local bool cloneRemapActive;
SlotHandle componentHandleOf(const Component& c);
SlotHandle objectHandleOf(const GameObject& o);
}  // namespace detail

// T is GameObject, Transform (held through its object), a Component type, or an interface a
// component implements.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { assign(target); }
    Ref(T& target) { assign(&target); }
    // Remaps like the copy constructor: a component's copy may narrow a reference while it is cloned.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>>>
    Ref(const Ref<U>& other) : handle_(remapped(other.slot())) {}

    Ref(const Ref& other) : handle_(remapped(other.handle_)) {}
    Ref& operator=(const Ref& other) {
        handle_ = remapped(other.handle_);
        return *this;
    }
    Ref& operator=(T* target) {
        assign(target);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        handle_ = {};
        return *this;
    }

    T* get() const {
        if constexpr (std::is_same_v<T, GameObject>) {
            return detail::resolveObject(handle_);
        } else if constexpr (std::is_same_v<T, Transform>) {
            return detail::resolveTransform(handle_);
        } else if constexpr (std::is_base_of_v<Component, T>) {
            return static_cast<T*>(detail::resolveComponent(handle_));
        } else {
            return dynamic_cast<T*>(detail::resolveComponent(handle_));
        }
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool alive() const { return get() != nullptr; }

    // Two references are equal when they name the same slot (both null counts as equal).
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    bool operator==(const T* p) const { return get() == p; }

    SlotHandle slot() const { return handle_; }
    void reset() { handle_ = {}; }

private:
    void assign(T* target) {
        if (!target) {
            handle_ = {};
        } else if constexpr (std::is_same_v<T, GameObject>) {
            handle_ = detail::objectHandleOf(*target);
        } else if constexpr (std::is_same_v<T, Transform>) {
            handle_ = detail::objectHandleOfTransform(*target);
        } else if constexpr (std::is_base_of_v<Component, T>) {
            handle_ = detail::componentHandleOf(*target);
        } else {
            auto* c = dynamic_cast<Component*>(target);
            handle_ = c ? detail::componentHandleOf(*c) : SlotHandle{};
        }
    }
    static SlotHandle remapped(SlotHandle h) {
        if (!detail::cloneRemapActive) return h;
        if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Transform>) {
            return detail::remapObject(h);
        } else {
            return detail::remapComponent(h);
        }
    }

    SlotHandle handle_;
};

template <class To, class From>
Ref<To> refCast(const Ref<From>& from) {
    const Ref<To> cast(dynamic_cast<To*>(from.get()));
    return Ref<To>(cast);  // the copy remaps it when the cast runs inside a clone
}

}  // namespace engine
