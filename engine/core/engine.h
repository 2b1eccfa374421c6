#pragma once
// The world: objects, components, the frame loop, time, scenes, routines, timed calls and services.
// One engine is current at a time; the static facades (Time, SceneManager, Random...) read it.
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine_service.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/random.h"
#include "engine/core/scheduler.h"
#include "engine/core/slot_pool.h"

namespace engine {

struct TimeState {
    double time = 0;          // scaled seconds since start, at the start of this frame
    double unscaledTime = 0;  // unscaled seconds since start
    double realtime = 0;      // real seconds since start (what the caller reported)
    float deltaTime = 0;      // scaled frame time (the fixed step while inside fixed callbacks)
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    double fixedTime = 0;
    std::uint64_t fixedStepCount = 0;
    std::int64_t frameCount = 0;
    bool inFixedStep = false;
};

using SceneBuilder = std::function<void()>;

class Engine {
public:
    // Tag of a further world in the same process (one per networked peer in tests and benchmarks).
    struct Peer {};

    Engine();
    // A further world: it does not reset class-wide state and does not become current; its destructor
    // leaves the current engine as it was. Step it (and touch its objects) inside an EngineScope.
    explicit Engine(Peer);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine the static facades use; null when none exists.
    static Engine* current() { return current_; }
    static Engine& get();

    // Runs one frame of `realDelta` seconds (the game's time is that times the time scale).
    void step(double realDelta);
    void stepFrames(int frames, double realDelta);
    // Destroys every object with its callbacks, as an orderly exit does.
    void shutdown();

    // Objects.
    GameObject& createObject(std::string_view name, bool asTemplate = false);
    GameObject& instantiate(const GameObject& source, Transform* parent = nullptr);
    GameObject& instantiate(const GameObject& source, const glm::vec3& position, const glm::quat& rotation,
                            Transform* parent = nullptr);
    void destroy(GameObject& object, float delay = 0);
    void destroy(Component& component);
    void destroyImmediate(GameObject& object);
    void dontDestroyOnLoad(GameObject& object);
    GameObject* object(SlotHandle h) const {
        const auto* slot = objects_.get(h);
        return slot ? slot->get() : nullptr;
    }
    Component* component(SlotHandle h) const {
        Component* const* slot = components_.get(h);
        return slot ? *slot : nullptr;
    }
    // Live scene objects in creation order (templates excluded).
    const std::vector<SlotHandle>& sceneObjects() const { return sceneOrder_; }

    // Scene-wide searches, in creation order.
    template <class T>
    T* findFirst(bool includeInactive = false) const {
        for (SlotHandle h : sceneOrder_) {
            GameObject* o = object(h);
            if (!o || o->destroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
            for (auto& c : o->components())
                if (!c->destroyed() && (includeInactive || c->enabled()))
                    if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> findAll(bool includeInactive = false) const {
        std::vector<T*> out;
        for (SlotHandle h : sceneOrder_) {
            GameObject* o = object(h);
            if (!o || o->destroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
            for (auto& c : o->components())
                if (!c->destroyed() && (includeInactive || c->enabled()))
                    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        return out;
    }
    GameObject* findWithTag(std::string_view tag, bool includeInactive = false) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag, bool includeInactive = false) const;
    GameObject* findByName(std::string_view name, bool includeInactive = false) const;

    // Scenes.
    void registerScene(std::string_view name, SceneBuilder builder);
    bool hasScene(std::string_view name) const;
    // Deferred to the end of the frame; an unknown name logs an error and keeps the current scene.
    bool loadScene(std::string_view name);
    // Loads at once (boot, tests); same rules otherwise.
    bool loadSceneNow(std::string_view name);
    void reloadScene() { loadScene(activeScene_); }
    // A load asked for in this frame that has not happened yet.
    bool sceneLoadPending() const { return loadPending_; }
    const std::string& activeSceneName() const { return activeScene_; }
    std::vector<std::string> sceneNames() const;

    // Resources: templates registered under a path.
    void registerResource(std::string_view path, GameObject& templ);
    GameObject* loadResource(std::string_view path) const;
    // The path a template was registered under, or empty.
    std::string resourcePathOf(const GameObject& templ) const;

    // Services.
    template <class T>
    T& service() {
        auto it = services_.find(std::type_index(typeid(T)));
        if (it != services_.end()) return static_cast<T&>(*it->second);
        auto owned = std::make_unique<T>();
        T& ref = *owned;
        addService(std::type_index(typeid(T)), std::move(owned));
        return ref;
    }
    template <class T>
    T* findService() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    Scheduler& scheduler() { return scheduler_; }
    RandomGenerator& random() { return random_; }
    bool quitRequested() const { return quitRequested_; }
    void requestQuit() { quitRequested_ = true; }
    // Hook for the orderly exit (preferences are saved there).
    void onShutdown(std::function<void()> fn) { shutdownHooks_.push_back(std::move(fn)); }

    // Internal, used by Component and GameObject.
    void attachComponent(GameObject& owner, std::unique_ptr<Component> component);
    void setObjectActive(GameObject& object, bool active);
    void setComponentEnabled(Component& component, bool enabled);
    void refreshHierarchy(GameObject& object, bool parentActive) { refreshActive(object, parentActive); }

private:
    struct Listed {
        Component* component;
        int order;
        std::uint64_t seq;
    };
    struct CloneMap;

    void addService(std::type_index type, std::unique_ptr<EngineService> s);
    // A hook may create a service: it joins the order once the current hook call is over.
    template <class Fn>
    void forServices(Fn&& fn) {
        ++servicesBusy_;
        for (std::size_t i = 0; i < serviceOrder_.size(); ++i) fn(*serviceOrder_[i]);
        if (--servicesBusy_ == 0) mergePendingServices();
    }
    void mergePendingServices();
    void refreshActive(GameObject& object, bool parentActive);
    void refreshComponent(Component& c);
    void runStarts();
    void runList(std::vector<Listed>& list, void (Component::*callback)());
    void addToLists(Component& c);
    void processDestroys();
    void destroyNow(GameObject& object);
    void destroyComponentNow(Component& c);
    void compactLists();
    void finishLoad(const std::string& name);
    void registerInScene(GameObject& object);
    GameObject& cloneHierarchy(const GameObject& source, Transform* parent, bool keepWorld,
                               const glm::vec3* position, const glm::quat* rotation);

    friend class EngineScope;
    static Engine* current_;
    bool peer_ = false;

    // Destroyed objects are retired, not freed: the update lists may still point at their components
    // until the end of the frame.
    SlotPool<std::unique_ptr<GameObject>> objects_;
    SlotPool<Component*> components_;  // owned by their objects
    std::vector<SlotHandle> sceneOrder_;
    ObjectId nextObjectId_ = 1;
    std::uint64_t nextComponentSeq_ = 1;

    std::vector<Listed> updateList_, lateList_, fixedList_;
    std::vector<SlotHandle> startQueue_;
    std::vector<SlotHandle> destroyQueue_;
    std::vector<SlotHandle> componentDestroyQueue_;
    bool listsDirty_ = false;
    std::vector<std::unique_ptr<Component>> graveComponents_;

    std::map<std::string, SceneBuilder, std::less<>> scenes_;
    std::string activeScene_;
    std::string pendingScene_;
    bool loadPending_ = false;
    std::unordered_map<std::string, SlotHandle> resources_;

    std::unordered_map<std::type_index, std::unique_ptr<EngineService>> services_;
    std::vector<EngineService*> serviceOrder_;
    std::vector<EngineService*> pendingServices_;
    int servicesBusy_ = 0;

    TimeState time_;
    Scheduler scheduler_;
    RandomGenerator random_;
    bool quitRequested_ = false;
    bool shutDown_ = false;
    std::vector<std::function<void()>> shutdownHooks_;
};

// Makes a world current for its lifetime and restores the previous one after.
class EngineScope {
public:
    explicit EngineScope(Engine& world) : previous_(Engine::current_) { Engine::current_ = &world; }
    ~EngineScope() { Engine::current_ = previous_; }
    EngineScope(const EngineScope&) = delete;
    EngineScope& operator=(const EngineScope&) = delete;

private:
    Engine* previous_;
};

// Shorthands for the current engine.
GameObject& instantiate(const GameObject& source, Transform* parent = nullptr);
GameObject& instantiate(const GameObject& source, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);
// Copies the component's object and returns the matching component of the copy.
template <class T>
T& instantiate(const T& component, const glm::vec3& position, const glm::quat& rotation,
               Transform* parent = nullptr) {
    const GameObject& src = component.gameObject();
    GameObject& copy = instantiate(src, position, rotation, parent);
    const auto& a = src.components();
    const auto& b = copy.components();
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i].get() == &component) return static_cast<T&>(*b[i]);
    return *copy.getComponent<T>();
}
void destroy(GameObject& object, float delay = 0);
void destroy(Component& component);
void dontDestroyOnLoad(GameObject& object);
template <class T>
T* findFirst(bool includeInactive = false) {
    return Engine::get().findFirst<T>(includeInactive);
}
template <class T>
std::vector<T*> findAll(bool includeInactive = false) {
    return Engine::get().findAll<T>(includeInactive);
}

}  // namespace engine
