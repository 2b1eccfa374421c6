/*
 * Runs a world of objects and components: it creates, clones, activates and destroys them and
 * drives their callbacks frame by frame. step() fixes the order: services' beginFrame, queued
 * starts, fixed steps, updates, due routines, late updates, then destruction, a pending scene load
 * and endOfFrame. Components enter the update lists when they start and stay there as raw
 * pointers, so destruction only marks and parks them, and compactLists() drops the entries before
 * the memory is freed. Everything else refers to objects by SlotHandle and looks them up again
 * after any callback that may have destroyed them.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/static_reset.h"

namespace engine {

Engine* Engine::current_ = nullptr;

// ---- clone remapping ---------------------------------------------------------------------------

struct Engine::CloneMap {
    // Original handle to copy handle, for every object and component of the hierarchy being
    // cloned.
    std::unordered_map<SlotHandle, SlotHandle> objects;
    std::unordered_map<SlotHandle, SlotHandle> components;
};

namespace detail {
// Raised by cloneHierarchy just around its cloneComponent calls, the same span in which the
// CloneMapAccess pointers are set.
thread_local bool cloneRemapActive = false;

// Handles resolve against whichever engine is current, so the same handle looked up inside another
// EngineScope searches that other world. With no current engine the result is null.
Component* resolveComponent(SlotHandle h) {
    Engine* e = Engine::current();
    return e ? e->component(h) : nullptr;
}
GameObject* resolveObject(SlotHandle h) {
    Engine* e = Engine::current();
    return e ? e->object(h) : nullptr;
}
Transform* resolveTransform(SlotHandle h) {
    GameObject* o = resolveObject(h);
    return o ? &o->transform() : nullptr;
}
SlotHandle componentHandleOf(const Component& c) { return c.handle(); }
SlotHandle objectHandleOf(const GameObject& o) { return o.handle(); }
SlotHandle objectHandleOfTransform(const Transform& t) { return t.gameObject().handle(); }
}  // namespace detail

namespace {
struct CloneMapAccess {
    static const std::unordered_map<SlotHandle, SlotHandle>* objects;
    static const std::unordered_map<SlotHandle, SlotHandle>* components;
};
const std::unordered_map<SlotHandle, SlotHandle>* CloneMapAccess::objects = nullptr;
const std::unordered_map<SlotHandle, SlotHandle>* CloneMapAccess::components = nullptr;

// A handle with no entry comes back unchanged. While a hierarchy is cloned, a reference to one of
// its own members thus moves to the copy, and a reference to something outside still points at the
// original.
SlotHandle lookup(const std::unordered_map<SlotHandle, SlotHandle>* map, SlotHandle h) {
    if (!map) return h;
    auto it = map->find(h);
    return it == map->end() ? h : it->second;
}
}  // namespace

SlotHandle detail::remapComponent(SlotHandle h) { return lookup(CloneMapAccess::components, h); }
SlotHandle detail::remapObject(SlotHandle h) { return lookup(CloneMapAccess::objects, h); }

// ---- engine ------------------------------------------------------------------------------------

Engine::Engine() : scheduler_(*this) {
    assert(!current_ && "only one engine at a time");
    current_ = this;
    // Runs after current_ is set, so whatever is reset here can already reach this engine.
    StaticReset::resetAll();
}

Engine::Engine(Peer) : scheduler_(*this) { peer_ = true; }

// This world is made current first, because destroy callbacks, shutdown hooks and services reach
// their engine through current_. A peer then puts the previous engine back, or null if it was
// itself current, and leaves the class-wide state alone since another world may be using it.
Engine::~Engine() {
    Engine* const previous = current_;
    current_ = this;
    shutdown();
    // Objects go before the services their components may still talk to.
    objects_.clear();
    scheduler_.clear();
    serviceOrder_.clear();
    services_.clear();
    if (peer_) {
        current_ = previous == this ? nullptr : previous;
        return;
    }
    StaticReset::resetAll();
    current_ = nullptr;
}

Engine& Engine::get() {
    assert(current_ && "no engine");
    return *current_;
}

void Engine::shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    // Hooks run while all objects still exist, so they can read game state before it is torn down.
    for (auto& hook : shutdownHooks_) hook();
    // Everything goes, children after nothing else: destroy each root.
    std::vector<SlotHandle> roots;
    // Roots are gathered as handles before anything is destroyed: the pool isn't changed while it
    // is walked, and a root that another root's callback destroyed is skipped by the lookup below.
    // Templates live in the same pool, so they go too.
    objects_.forEach([&](SlotHandle h, const std::unique_ptr<GameObject>& o) {
        if (o->transform_.parent_.isNull()) roots.push_back(h);
    });
    for (SlotHandle h : roots)
        if (GameObject* o = object(h)) destroyNow(*o);
    processDestroys();
    compactLists();
    scheduler_.clear();
}

void Engine::addService(std::type_index type, std::unique_ptr<EngineService> s) {
    EngineService* raw = s.get();
    services_.emplace(type, std::move(s));
    // Inside a service hook forServices is walking serviceOrder_ by index, and an insertion would
    // shift entries so that one ran twice. The service can be found through services_ at once but
    // gets hook calls only after the outermost forServices has merged it.
    if (servicesBusy_ > 0) {
        pendingServices_.push_back(raw);
        return;
    }
    // upper_bound places a service after those of equal order, so ties keep their creation order:
    // adding order 5 to 0, 5, 10 gives 0, 5, new 5, 10.
    auto pos = std::upper_bound(serviceOrder_.begin(), serviceOrder_.end(), raw,
                                [](EngineService* a, EngineService* b) { return a->order() < b->order(); });
    serviceOrder_.insert(pos, raw);
}

void Engine::mergePendingServices() {
    std::vector<EngineService*> pending;
    pending.swap(pendingServices_);
    for (EngineService* raw : pending) {
        auto pos =
            std::upper_bound(serviceOrder_.begin(), serviceOrder_.end(), raw,
                             [](EngineService* a, EngineService* b) { return a->order() < b->order(); });
        serviceOrder_.insert(pos, raw);
    }
}

// ---- frame -------------------------------------------------------------------------------------

void Engine::step(double realDelta) {
    // A negative, infinite or NaN delta becomes a frame of zero length: it still counts and runs
    // its callbacks, but no clock moves.
    if (realDelta < 0 || !std::isfinite(realDelta)) realDelta = 0;
    TimeState& t = time_;
    t.frameCount += 1;
    t.realtime += realDelta;
    // Only realtime takes the full delta. With the default cap of 1/3 s, a 0.5 s hitch adds 0.5 to
    // realtime but 0.333 to unscaledTime, and at a time scale of 0.5 deltaTime is 0.167.
    const double unscaled = std::min<double>(realDelta, t.maximumDeltaTime);
    t.unscaledDeltaTime = static_cast<float>(unscaled);
    t.deltaTime = static_cast<float>(unscaled * t.timeScale);
    t.unscaledTime += unscaled;
    const double scaled = unscaled * t.timeScale;

    forServices([](EngineService& s) { s.beginFrame(); });
    // Starts run before the fixed steps and updates, so a component gets start() ahead of its
    // first fixedUpdate or update.
    runStarts();

    // Fixed steps are counted, not summed, so their clock never drifts.
    if (t.fixedDeltaTime > 0 && scaled > 0) {
        const double target = t.time + scaled;
        const float frameDelta = t.deltaTime;
        int guard = 0;
        // Step k is due once k * fixedDeltaTime is reached. With 0.02 s steps and 0.05 s frames,
        // the first frame runs 2 steps (0.02, 0.04) and the second 3 (0.06, 0.08, 0.10). The 1e-9
        // keeps rounding from pushing a step that falls exactly on the target into the next frame.
        while ((static_cast<double>(t.fixedStepCount) + 1) * t.fixedDeltaTime <= target + 1e-9 &&
               guard < 64) {
            ++guard;
            t.fixedStepCount += 1;
            t.fixedTime = static_cast<double>(t.fixedStepCount) * t.fixedDeltaTime;
            t.inFixedStep = true;
            // Code called from a fixed step reads the fixed step as deltaTime. The frame's own
            // value is put back after each step, so update() sees it again.
            t.deltaTime = t.fixedDeltaTime;
            runList(fixedList_, &Component::fixedUpdate);
            forServices([](EngineService& s) { s.afterFixedStep(); });
            t.inFixedStep = false;
            t.deltaTime = frameDelta;
        }
        // At most 64 steps run in a frame; the rest are dropped, not carried over. From zero at a
        // time scale of 4, a capped frame covers 1.333 s, or 66 steps of 0.02 s: 64 run and the
        // count jumps to 66, so the next frame doesn't try to catch up.
        if (guard == 64) t.fixedStepCount = static_cast<std::uint64_t>(target / t.fixedDeltaTime);
    }
    // The clock moves only now, so starts and fixed steps still read the previous frame's time
    // while update() reads the new one.
    t.time += scaled;

    forServices([](EngineService& s) { s.beforeUpdate(); });
    runList(updateList_, &Component::update);
    scheduler_.resumeDue();
    runList(lateList_, &Component::lateUpdate);
    forServices([](EngineService& s) { s.afterLateUpdate(); });

    // Destruction comes before the load, so the scene change begins with no destroy requests left
    // over from this frame.
    processDestroys();
    if (loadPending_) {
        // Cleared before the load runs, so a loadScene() made by the builder or by a destroy
        // callback stays pending and is handled at the end of the next frame.
        loadPending_ = false;
        finishLoad(pendingScene_);
    }
    forServices([](EngineService& s) { s.endOfFrame(); });
}

void Engine::stepFrames(int frames, double realDelta) {
    for (int i = 0; i < frames; ++i) step(realDelta);
}

void Engine::runList(std::vector<Listed>& list, void (Component::*callback)()) {
    // Index loop over a fixed count: the lists only change in the start phase and at the end of the frame.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i].component;
        // Tested at the moment of the call, because an earlier callback in this same pass may have
        // disabled or destroyed the component. The pointer itself stays readable, as destroyed
        // components are kept until compactLists().
        if (c->activeAndEnabled_ && !c->destroyedCalled_) (c->*callback)();
    }
}

void Engine::runStarts() {
    // The size is read again on each pass, so components that a start() enables are queued behind
    // it and started in this same phase. Those enabled later in the frame wait for the next one.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = component(startQueue_[i]);
        if (!c) continue;
        // Cleared even when the start is skipped below. A component disabled before its turn must
        // be able to queue again the next time it is enabled.
        c->startQueued_ = false;
        if (c->started_ || !c->activeAndEnabled_ || c->destroyedCalled_) continue;
        c->started_ = true;
        addToLists(*c);
        c->start();
    }
    startQueue_.clear();
}

// Called once per component, since started_ is never cleared. Disabling leaves the entry in place
// and runList skips it, so enabling again keeps the position. Lower order runs first, then the
// older component: (order 0, seq 5), (0, 9) and (-10, 12) run as 12, 5, 9.
void Engine::addToLists(Component& c) {
    const unsigned mask = c.callbackMask();
    const Listed entry{&c, c.executionOrder(), c.creationSeq_};
    auto insert = [&](std::vector<Listed>& list) {
        auto pos = std::upper_bound(list.begin(), list.end(), entry, [](const Listed& a, const Listed& b) {
            return a.order != b.order ? a.order < b.order : a.seq < b.seq;
        });
        list.insert(pos, entry);
    };
    if (mask & kCallsUpdate) insert(updateList_);
    if (mask & kCallsLateUpdate) insert(lateList_);
    if (mask & kCallsFixedUpdate) insert(fixedList_);
}

// ---- objects -----------------------------------------------------------------------------------

GameObject& Engine::createObject(std::string_view name, bool asTemplate) {
    auto owned = std::unique_ptr<GameObject>(new GameObject());
    GameObject& o = *owned;
    o.name = std::string(name);
    o.id_ = nextObjectId_++;
    o.template_ = asTemplate;
    o.transform_.owner_ = &o;
    o.handle_ = objects_.insert(std::move(owned));
    // A template stays out of sceneOrder_ and inactive, which hides it from searches and keeps its
    // components from waking. A scene object can be marked active directly, as it has no
    // components to notify yet.
    if (!asTemplate) {
        registerInScene(o);
        o.activeInHierarchy_ = true;
    }
    return o;
}

void Engine::registerInScene(GameObject& object) { sceneOrder_.push_back(object.handle_); }

void Engine::attachComponent(GameObject& owner, std::unique_ptr<Component> component) {
    Component& c = *component;
    if (c.handle_.isNull()) c.handle_ = components_.insert(&c);
    c.owner_ = owner.handle_;
    c.creationSeq_ = nextComponentSeq_++;
    owner.components_.push_back(std::move(component));
    // On an active object awake() and onEnable() run inside this call, while start() waits for the
    // next start phase. Otherwise they wait until the object becomes active.
    if (owner.activeInHierarchy_ && !owner.template_) refreshComponent(c);
}

// The one place where a component switches between active and inactive. It compares the wanted
// state with the current one and calls back only on a change, so calling it again is harmless.
// awake() runs on the first activation only, always before onEnable().
void Engine::refreshComponent(Component& c) {
    GameObject& o = c.gameObject();
    const bool shouldBe = o.activeInHierarchy_ && c.enabled_ && !o.template_ && !c.destroyedCalled_;
    if (shouldBe == c.activeAndEnabled_) return;
    if (shouldBe) {
        if (!c.awoken_) {
            c.awoken_ = true;
            c.awake();
            // The creation callback may have disabled or destroyed its own component or object.
            if (!(o.activeInHierarchy_ && c.enabled_) || c.destroyedCalled_) return;
        }
        // The flag changes before the callback in both directions, so code called from onEnable()
        // or onDisable() already sees the new state.
        c.activeAndEnabled_ = true;
        c.onEnable();
        // onEnable() may have disabled the component again, so the flag is tested once more.
        // startQueued_ prevents a second entry when it is toggled several times before the start
        // phase.
        if (!c.started_ && !c.startQueued_ && c.activeAndEnabled_) {
            c.startQueued_ = true;
            startQueue_.push_back(c.handle_);
        }
    } else {
        c.activeAndEnabled_ = false;
        c.onDisable();
    }
}

void Engine::setObjectActive(GameObject& object, bool active) {
    if (object.activeSelf_ == active) return;
    object.activeSelf_ = active;
    // A template only records the flag; its copies take it over when they are instantiated.
    if (object.template_) return;
    GameObject* parent = object.parentObject();
    refreshActive(object, parent ? parent->activeInHierarchy_ : true);
}

// An object is active only if it and all its ancestors are. Reactivating a parent therefore leaves
// a child with activeSelf_ false inactive, along with everything below that child.
void Engine::refreshActive(GameObject& object, bool parentActive) {
    const bool nowActive = parentActive && object.activeSelf_ && !object.template_;
    const bool was = object.activeInHierarchy_;
    object.activeInHierarchy_ = nowActive;
    if (was != nowActive) {
        // Snapshot: a callback may add components.
        const std::size_t n = object.components_.size();
        for (std::size_t i = 0; i < n && i < object.components_.size(); ++i) {
            Component& c = *object.components_[i];
            if (!nowActive) {
                // Deactivating the object ends its components' routines and timed calls. Disabling
                // a single component through setComponentEnabled() doesn't, as that path goes
                // straight to refreshComponent().
                scheduler_.stopAll(c.handle_);
                scheduler_.cancelAll(c.handle_);
            }
            refreshComponent(c);
        }
    }
    for (std::size_t i = 0; i < object.transform_.children_.size(); ++i)
        if (GameObject* child = this->object(object.transform_.children_[i]))
            refreshActive(*child, nowActive);
}

void Engine::setComponentEnabled(Component& component, bool enabled) {
    if (component.enabled_ == enabled) return;
    component.enabled_ = enabled;
    // A component not yet attached has no owner to ask for its state, so just the flag is stored
    // and attachComponent() acts on it later.
    if (component.owner_.generation) refreshComponent(component);
}

// A zero or negative delay queues the object for the end of the frame. Until then it still
// resolves and its callbacks still run, though the searches skip it. destroyPending_ keeps
// repeated requests from queuing it twice.
void Engine::destroy(GameObject& object, float delay) {
    if (delay > 0) {
        scheduler_.destroyLater(object.handle_, delay);
        return;
    }
    if (object.destroyPending_) return;
    object.destroyPending_ = true;
    destroyQueue_.push_back(object.handle_);
}

void Engine::destroy(Component& component) {
    if (component.destroyPending_) return;
    component.destroyPending_ = true;
    componentDestroyQueue_.push_back(component.handle_);
}

void Engine::destroyImmediate(GameObject& object) { destroyNow(object); }  // memory goes at frame end

void Engine::dontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object;
    while (GameObject* p = root->parentObject()) root = p;
    // finishLoad() checks this flag on roots alone, so marking a child would not save it. The
    // whole hierarchy is kept.
    root->persistent_ = true;
}

void Engine::processDestroys() {
    // Destroy callbacks may destroy more; loop until nothing is pending.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<SlotHandle> comps;
        // The queue is swapped out first because the callbacks may append to it. Entries are
        // handles, so one whose target was already destroyed along with its object is simply
        // skipped.
        comps.swap(componentDestroyQueue_);
        for (SlotHandle h : comps)
            if (Component* c = component(h)) destroyComponentNow(*c);
        std::vector<SlotHandle> objs;
        objs.swap(destroyQueue_);
        for (SlotHandle h : objs)
            if (GameObject* o = object(h)) destroyNow(*o);
    }
    if (listsDirty_) compactLists();
}

void Engine::destroyComponentNow(Component& c) {
    if (c.destroyedCalled_) return;
    c.destroyPending_ = true;
    if (c.activeAndEnabled_) {
        c.activeAndEnabled_ = false;
        c.onDisable();
    }
    // Set before onDestroy() so that a repeated destruction from inside the callback returns at
    // the top. It also makes runList pass over the component for the rest of the frame.
    c.destroyedCalled_ = true;
    scheduler_.stopAll(c.handle_);
    scheduler_.cancelAll(c.handle_);
    // A component that never woke gets no onDestroy(), so the two callbacks stay paired.
    if (c.awoken_) c.onDestroy();
    GameObject& o = c.gameObject();
    // The handle is released only after the callbacks, so it still resolves while they run.
    components_.erase(c.handle_);
    listsDirty_ = true;
    // Freed only once the lists no longer point at it.
    auto& v = o.components_;
    auto it = std::find_if(v.begin(), v.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != v.end()) {
        graveComponents_.push_back(std::move(*it));
        v.erase(it);
    }
}

void Engine::destroyNow(GameObject& object) {
    object.destroyPending_ = true;
    // Children first.
    while (!object.transform_.children_.empty()) {
        // The child removes itself from this list near the end of its own destroyNow(), which is
        // what lets the loop finish. Handles that no longer resolve are popped by hand.
        GameObject* child = this->object(object.transform_.children_.back());
        if (!child) {
            object.transform_.children_.pop_back();
            continue;
        }
        destroyNow(*child);
    }
    for (auto& cp : object.components_) {
        Component& c = *cp;
        c.destroyPending_ = true;
        if (c.activeAndEnabled_) {
            c.activeAndEnabled_ = false;
            c.onDisable();
        }
    }
    // A second pass, so every component that was active has had onDisable() before the first
    // onDestroy() runs, and siblings are still there during both.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (c.destroyedCalled_) continue;
        c.destroyedCalled_ = true;
        scheduler_.stopAll(c.handle_);
        scheduler_.cancelAll(c.handle_);
        if (c.awoken_) c.onDestroy();
    }
    object.activeInHierarchy_ = false;
    if (GameObject* p = object.parentObject()) {
        auto& sib = p->transform_.children_;
        sib.erase(std::remove(sib.begin(), sib.end(), object.handle_), sib.end());
    }
    for (auto& cp : object.components_) components_.erase(cp->handle_);
    listsDirty_ = true;
    objects_.retire(object.handle_);
}

void Engine::compactLists() {
    if (!listsDirty_) return;
    listsDirty_ = false;
    // Its destructor runs when the function exits, after the lists are filtered. The test below
    // reads destroyedCalled_ through the raw pointers, so freeing the components any earlier would
    // leave it reading released memory.
    struct FreeAfter {
        Engine& e;
        ~FreeAfter() {
            e.graveComponents_.clear();
            e.objects_.reclaim();
        }
    } freeAfter{*this};
    auto dead = [](const Listed& l) { return l.component->destroyedCalled_; };
    for (auto* list : {&updateList_, &lateList_, &fixedList_})
        list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());
    sceneOrder_.erase(std::remove_if(sceneOrder_.begin(), sceneOrder_.end(),
                                     [&](SlotHandle h) { return !objects_.valid(h); }),
                      sceneOrder_.end());
}

// ---- instantiate -------------------------------------------------------------------------------

GameObject& Engine::instantiate(const GameObject& source, Transform* parent) {
    return cloneHierarchy(source, parent, false, nullptr, nullptr);
}

GameObject& Engine::instantiate(const GameObject& source, const glm::vec3& position,
                                const glm::quat& rotation, Transform* parent) {
    return cloneHierarchy(source, parent, true, &position, &rotation);
}

GameObject& Engine::cloneHierarchy(const GameObject& source, Transform* parent, bool keepWorld,
                                   const glm::vec3* position, const glm::quat* rotation) {
    (void)keepWorld;
    std::vector<const GameObject*> order;
    // Collects the source and its descendants, parents before children. The index in this list
    // ties each source to its copy in `copies` and to clonedOwner further down.
    auto collect = [&](auto&& self, const GameObject& o) -> void {
        order.push_back(&o);
        for (SlotHandle ch : o.transform_.children_)
            if (GameObject* c = object(ch)) self(self, *c);
    };
    collect(collect, source);

    CloneMap map;
    std::vector<GameObject*> copies;
    copies.reserve(order.size());
    for (const GameObject* src : order) {
        GameObject& copy = createObject(src->name, true);  // kept inert until the whole copy exists
        map.objects.emplace(src->handle_, copy.handle_);
        copies.push_back(&copy);
        // An empty slot is reserved for each component before any is copied. A component that
        // refers to one copied later can then already be given that one's final handle.
        for (auto& c : src->components_) map.components.emplace(c->handle_, components_.insert(nullptr));
    }

    // Copy with handles into the hierarchy redirected to the copies.
    CloneMapAccess::objects = &map.objects;
    CloneMapAccess::components = &map.components;
    detail::cloneRemapActive = true;
    std::vector<std::unique_ptr<Component>> clonedComponents;
    std::vector<std::size_t> clonedOwner;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const GameObject& src = *order[i];
        for (auto& c : src.components_) {
            // A component about to be destroyed isn't copied; its reserved slot is released
            // further down.
            if (c->destroyPending_) continue;
            clonedComponents.push_back(c->cloneComponent());
            clonedOwner.push_back(i);
            Component& nc = *clonedComponents.back();
            nc.handle_ = map.components.at(c->handle_);
        }
    }
    detail::cloneRemapActive = false;
    CloneMapAccess::objects = nullptr;
    CloneMapAccess::components = nullptr;

    for (std::size_t i = 0; i < order.size(); ++i) {
        const GameObject& src = *order[i];
        GameObject& dst = *copies[i];
        dst.tag = src.tag;
        dst.layer = src.layer;
        dst.activeSelf_ = src.activeSelf_;
        dst.transform_.localPosition_ = src.transform_.localPosition_;
        dst.transform_.localRotation_ = src.transform_.localRotation_;
        dst.transform_.localScale_ = src.transform_.localScale_;
        // The root is left without a parent here, because its source's parent lies outside the
        // map. For the others at() finds an entry, since parents were collected along with their
        // children.
        if (i > 0) dst.transform_.parent_ = map.objects.at(src.transform_.parent_);
        for (SlotHandle ch : src.transform_.children_)
            if (auto it = map.objects.find(ch); it != map.objects.end())
                dst.transform_.children_.push_back(it->second);
    }
    // Filling the reserved slots makes the redirected handles resolve. New sequence numbers place
    // the copies behind existing components of the same order.
    for (std::size_t k = 0; k < clonedComponents.size(); ++k) {
        GameObject& owner = *copies[clonedOwner[k]];
        Component& c = *clonedComponents[k];
        *components_.get(c.handle_) = &c;
        c.owner_ = owner.handle_;
        c.creationSeq_ = nextComponentSeq_++;
        owner.components_.push_back(std::move(clonedComponents[k]));
    }
    // Reserved slots of components skipped above stay empty; release them.
    for (auto& [src, dst] : map.components)
        if (!component(dst)) components_.erase(dst);

    GameObject& root = *copies[0];
    ++Transform::poseEpoch_;
    if (parent) {
        root.transform_.parent_ = parent->gameObject().handle_;
        parent->children_.push_back(root.handle_);
    }
    // Applied once the parent link is set, so the pose is worked out with the parent in place.
    // Without them the copy keeps the source's local values under its new parent.
    if (position) root.transform_.setPosition(*position);
    if (rotation) root.transform_.setRotation(*rotation);

    // Bring the copy to life: parents before children, each object's components in order.
    for (GameObject* o : copies) {
        // template_ isn't copied from the source, so cloning a template gives live scene objects.
        o->template_ = false;
        registerInScene(*o);
    }
    GameObject* p = root.parentObject();
    if (p && p->template_) {
        for (GameObject* o : copies) o->template_ = true;  // a child of a template stays inert
        // Nothing else was registered since the loop above, so the copies are exactly the tail:
        // with 10 entries and 3 copies the list goes from 13 back to 10.
        sceneOrder_.resize(sceneOrder_.size() - copies.size());
        return root;
    }
    // The copies are still marked inactive, so this counts as a change and wakes them. awake() and
    // onEnable() have thus run by the time instantiate() returns, while start() waits for the
    // start phase.
    refreshActive(root, p ? p->activeInHierarchy_ : true);
    return root;
}

// ---- searches ----------------------------------------------------------------------------------

GameObject* Engine::findWithTag(std::string_view tag, bool includeInactive) const {
    for (SlotHandle h : sceneOrder_) {
        GameObject* o = object(h);
        // sceneOrder_ keeps handles of destroyed objects until compactLists(), hence the null
        // check. The oldest match wins.
        if (o && !o->destroyPending_ && (includeInactive || o->activeInHierarchy_) && o->tag == tag) return o;
    }
    return nullptr;
}

std::vector<GameObject*> Engine::findAllWithTag(std::string_view tag, bool includeInactive) const {
    std::vector<GameObject*> out;
    for (SlotHandle h : sceneOrder_) {
        GameObject* o = object(h);
        if (o && !o->destroyPending_ && (includeInactive || o->activeInHierarchy_) && o->tag == tag)
            out.push_back(o);
    }
    return out;
}

GameObject* Engine::findByName(std::string_view name, bool includeInactive) const {
    for (SlotHandle h : sceneOrder_) {
        GameObject* o = object(h);
        if (o && !o->destroyPending_ && (includeInactive || o->activeInHierarchy_) && o->name == name)
            return o;
    }
    return nullptr;
}

// ---- scenes and resources ----------------------------------------------------------------------

void Engine::registerScene(std::string_view name, SceneBuilder builder) {
    scenes_[std::string(name)] = std::move(builder);
}

bool Engine::hasScene(std::string_view name) const { return scenes_.find(name) != scenes_.end(); }

std::vector<std::string> Engine::sceneNames() const {
    std::vector<std::string> out;
    for (auto& [n, b] : scenes_) out.push_back(n);
    return out;
}

bool Engine::loadScene(std::string_view name) {
    if (!hasScene(name)) {
        Log::error("Scene '" + std::string(name) + "' is not registered; staying in the current scene");
        return false;
    }
    // Only the name is kept, so a second request in the same frame replaces the first.
    pendingScene_ = std::string(name);
    loadPending_ = true;
    return true;
}

bool Engine::loadSceneNow(std::string_view name) {
    if (!hasScene(name)) {
        Log::error("Scene '" + std::string(name) + "' is not registered; staying in the current scene");
        return false;
    }
    finishLoad(std::string(name));
    return true;
}

void Engine::finishLoad(const std::string& name) {
    // Services are told while the old objects still exist, and again after the builder has filled
    // the new scene.
    forServices([](EngineService& s) { s.sceneUnloading(); });
    std::vector<SlotHandle> roots;
    for (SlotHandle h : sceneOrder_) {
        GameObject* o = object(h);
        // Roots are enough, as destroyNow() takes their children along. They are collected first
        // because a destroy callback may create objects and so grow sceneOrder_ during the walk.
        if (o && !o->parentObject() && !o->persistent_) roots.push_back(h);
    }
    for (SlotHandle h : roots)
        if (GameObject* o = object(h)) destroyNow(*o);
    processDestroys();
    activeScene_ = name;
    auto it = scenes_.find(name);
    if (it != scenes_.end()) {
        SceneBuilder builder = it->second;  // a builder may register scenes
        builder();
    }
    forServices([](EngineService& s) { s.sceneLoaded(); });
}

void Engine::registerResource(std::string_view path, GameObject& templ) {
    // Registering a path again replaces its template. A handle is stored rather than a pointer, so
    // loadResource() returns null once the template no longer resolves.
    resources_[std::string(path)] = templ.handle();
}

GameObject* Engine::loadResource(std::string_view path) const {
    auto it = resources_.find(std::string(path));
    return it == resources_.end() ? nullptr : object(it->second);
}

std::string Engine::resourcePathOf(const GameObject& templ) const {
    // Walks all the entries. If a template is registered under several paths, which one comes back
    // depends on the map's unspecified order.
    for (const auto& [path, handle] : resources_)
        if (handle == templ.handle()) return path;
    return {};
}

// ---- shorthands --------------------------------------------------------------------------------

GameObject& instantiate(const GameObject& source, Transform* parent) {
    return Engine::get().instantiate(source, parent);
}
GameObject& instantiate(const GameObject& source, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent) {
    return Engine::get().instantiate(source, position, rotation, parent);
}
void destroy(GameObject& object, float delay) { Engine::get().destroy(object, delay); }
void destroy(Component& component) { Engine::get().destroy(component); }
void dontDestroyOnLoad(GameObject& object) { Engine::get().dontDestroyOnLoad(object); }

}  // namespace engine
