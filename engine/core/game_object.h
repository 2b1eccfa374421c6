/*
 * Ties a name, tag, layer and transform to the components it owns, and finds components by type on
 * the object, up its parents or down its children. Creation, activation and attachment go through
 * the engine, which as a friend can also reach the private state that the searches read. The
 * searches pass over components awaiting destruction, leave out inactive objects unless asked, and
 * return raw pointers that the object still owns.
 */
#pragma once
// A named object in a scene (or a template outside one) with a transform and components.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"

namespace engine {

class GameObject {
public:
    // Copying is barred because the object is the sole owner of its components and carries its own
    // id and handle.
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    // A new active object at the origin of the current scene.
    static GameObject& create(std::string_view name = "GameObject");
    // A template: held outside the scene, never active, copied by instantiate().
    static GameObject& createTemplate(std::string_view name);
    // First active object with that name in the scene, or null.
    static GameObject* find(std::string_view name);

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    ObjectId id() const { return id_; }
    SlotHandle handle() const { return handle_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    bool compareTag(std::string_view t) const { return tag == t; }
    bool isTemplate() const { return template_; }
    bool destroyed() const { return destroyPending_; }

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        // The reference is taken before ownership moves on; moving the unique_ptr leaves the
        // component at the same address.
        T& ref = *owned;
        attach(std::move(owned));
        return ref;
    }

    // T may be a component class or an interface a component implements.
    template <class T>
    T* getComponent() const {
        for (auto& c : components_) {
            // A destroyed component can still sit in the list, and skipping it lets a later live
            // match be found.
            if (c->destroyPending_) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) out.push_back(t);
        return out;
    }
    // Self included; skips inactive objects unless asked.
    template <class T>
    T* getComponentInParent(bool includeInactive = false) const {
        for (const GameObject* o = this; o; o = o->parentObject()) {
            // An inactive object is stepped over rather than ending the walk, since its ancestors
            // may still be active.
            if (!includeInactive && !o->activeInHierarchy_) continue;
            if (auto* t = o->getComponent<T>()) return t;
        }
        return nullptr;
    }
    // Self included, depth first in sibling order; skips inactive objects unless asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        // An inactive object cuts off its whole subtree. Templates are never active, so their flag
        // lets them be searched without includeInactive.
        if (!includeInactive && !activeInHierarchy_ && !template_) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        // A child's whole branch is searched before its next sibling, and the first match ends the
        // search.
        for (int i = 0; i < transform_.childCount(); ++i)
            if (auto* t = transform_.child(i).gameObject().getComponentInChildren<T>(includeInactive))
                return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    std::vector<T*> getComponentsInParent(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const GameObject* o = this; o; o = o->parentObject()) {
            if (!includeInactive && !o->activeInHierarchy_) continue;
            for (auto* t : o->getComponents<T>()) out.push_back(t);
        }
        return out;
    }

    // Unlike the lookups, this list can still hold components that are waiting to be destroyed.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    GameObject* parentObject() const;

private:
    friend class Engine;
    friend class Transform;
    GameObject() = default;

    void attach(std::unique_ptr<Component> component);
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        // Same rule as getComponentInChildren, but matches are appended to one shared vector,
        // parents before children.
        if (!includeInactive && !activeInHierarchy_ && !template_) return;
        for (auto* t : getComponents<T>()) out.push_back(t);
        for (int i = 0; i < transform_.childCount(); ++i)
            transform_.child(i).gameObject().collectInChildren(out, includeInactive);
    }

    ObjectId id_ = 0;
    SlotHandle handle_;
    Transform transform_;
    // Declared after transform_, so the components are destroyed first, while the transform still
    // exists.
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool template_ = false;
    bool persistent_ = false;
    bool destroyPending_ = false;
};

// Component's lookups are defined here because their bodies need GameObject as a complete type.
template <class T>
T* Component::getComponent() const {
    return gameObject().getComponent<T>();
}
template <class T>
T* Component::getComponentInParent(bool includeInactive) const {
    return gameObject().getComponentInParent<T>(includeInactive);
}
template <class T>
T* Component::getComponentInChildren(bool includeInactive) const {
    return gameObject().getComponentInChildren<T>(includeInactive);
}

}  // namespace engine
