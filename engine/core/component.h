#pragma once
// Base of every behaviour attached to a GameObject: lifecycle callbacks, routines and timed calls.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/handle.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {

class Collider;
struct Collision;
class GameObject;
class Transform;

// Which per-frame callbacks a class overrides; classes that override none are never iterated.
enum CallbackBits : unsigned {
    kCallsUpdate = 1u << 0,
    kCallsLateUpdate = 1u << 1,
    kCallsFixedUpdate = 1u << 2,
};

namespace detail {
template <class Base, class A, class B, class C>
constexpr unsigned callbackMask(A update, B late, C fixed) {
    unsigned m = 0;
    if constexpr (!std::is_same_v<A, void (Base::*)()>) m |= kCallsUpdate;
    if constexpr (!std::is_same_v<B, void (Base::*)()>) m |= kCallsLateUpdate;
    if constexpr (!std::is_same_v<C, void (Base::*)()>) m |= kCallsFixedUpdate;
    (void)update;
    (void)late;
    (void)fixed;
    return m;
}
}  // namespace detail

class Component {
public:
    Component() = default;
    // A copy takes the settings, never the identity: it gets its own slot when attached.
    Component(const Component& other) : enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    virtual std::unique_ptr<Component> cloneComponent() const = 0;
    virtual unsigned callbackMask() const = 0;
    virtual const char* typeName() const = 0;
    // Lower runs earlier within each phase; ties keep creation order.
    virtual int executionOrder() const { return 0; }

    // Lifecycle. Creation and enable run at once when the object is active; start runs in the next frame.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionStay(const Collision&) {}
    virtual void onCollisionExit(const Collision&) {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}

    GameObject& gameObject() const;
    Transform& transform() const;
    SlotHandle handle() const { return handle_; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const { return activeAndEnabled_; }
    bool destroyed() const { return destroyPending_; }

    // Lookups on the owning object (shorthands for gameObject().getComponent... ).
    template <class T>
    T* getComponent() const;
    template <class T>
    T* getComponentInParent(bool includeInactive = false) const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;

    // Routines: the first step runs at once; all stop when the object is deactivated or destroyed.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle& handle);
    void stopAllRoutines();

    // Timed calls by name, on scaled time; never fire in the frame they are registered in.
    void invoke(std::string_view name, float delay, std::function<void()> call);
    // A period <= 0 is refused with an error, as a repeat that never advances would hang the frame.
    void invokeRepeating(std::string_view name, float delay, float period, std::function<void()> call);
    void cancelInvoke(std::string_view name);
    void cancelInvoke();
    bool isInvoking(std::string_view name) const;
    bool isInvoking() const;

private:
    friend class Engine;
    friend class GameObject;

    SlotHandle handle_;
    SlotHandle owner_;
    std::uint64_t creationSeq_ = 0;
    bool enabled_ = true;
    bool activeAndEnabled_ = false;
    bool awoken_ = false;
    bool startQueued_ = false;
    bool started_ = false;
    bool destroyPending_ = false;
    bool destroyedCalled_ = false;
};

}  // namespace engine

// Put in the public section of every concrete component class.
#define HUERTO_COMPONENT(T)                                                                    \
    std::unique_ptr<::engine::Component> cloneComponent() const override {                     \
        return std::make_unique<T>(*this);                                                     \
    }                                                                                          \
    unsigned callbackMask() const override {                                                   \
        return ::engine::detail::callbackMask<::engine::Component>(&T::update, &T::lateUpdate, \
                                                                   &T::fixedUpdate);           \
    }                                                                                          \
    const char* typeName() const override { return #T; }
