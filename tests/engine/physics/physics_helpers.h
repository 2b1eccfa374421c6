/*
 * Creates objects with one collider each and turns the callbacks they receive into lines of text
 * that tests can compare. `record` attaches a Recorder which writes to a log supplied by the
 * caller, so several objects can share one log and their relative order is kept. `only` and
 * `collapsed` then reduce a copy of that log to one receiver and to its distinct phases. Objects
 * are made without a rigid body, so a test that wants one adds it.
 */
#pragma once
// Scene building and event recording shared by the physics tests.
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"

namespace physics_test {

using engine::GameObject;

// `size` is the full edge length, not half of it: a size of 2 reaches 1 to each side of `pos`.
inline GameObject& box(const std::string& name, const glm::vec3& pos, const glm::vec3& size, int layer = 0,
                       bool trigger = false, const glm::quat& rot = glm::quat(1, 0, 0, 0)) {
    GameObject& o = GameObject::create(name);
    o.layer = layer;
    o.transform().setPositionAndRotation(pos, rot);
    auto& c = o.addComponent<engine::BoxCollider>();
    c.setSize(size);
    c.isTrigger = trigger;
    return o;
}

inline GameObject& sphere(const std::string& name, const glm::vec3& pos, float radius, int layer = 0,
                          bool trigger = false) {
    GameObject& o = GameObject::create(name);
    o.layer = layer;
    o.transform().setPosition(pos);
    auto& c = o.addComponent<engine::SphereCollider>();
    c.setRadius(radius);
    c.isTrigger = trigger;
    return o;
}

inline glm::quat aboutX(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0)); }
inline glm::quat aboutY(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

// Writes every contact and trigger callback of its object to a shared log as "<who> <what> <other>".
class Recorder : public engine::Component {
public:
    HUERTO_COMPONENT(Recorder)
    std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
    // A copy of the name taken when recording starts; renaming the object later does not change
    // its entries.
    std::string who;
    std::function<void(Recorder&, engine::Collider&)> onEnter;       // runs after a trigger enter is logged
    std::function<void(Recorder&, const engine::Collision&)> onHit;  // after a collision enter
    // Copied from the most recent enter, so a test can read it after the callback has ended. Each
    // new enter overwrites it.
    engine::Collision lastEnter;

    void onTriggerEnter(engine::Collider& o) override {
        add("trigger-enter", o);
        // Runs last, so the entry is in the log even if the hook destroys one of the objects.
        if (onEnter) onEnter(*this, o);
    }
    void onTriggerStay(engine::Collider& o) override { add("trigger-stay", o); }
    void onTriggerExit(engine::Collider& o) override { add("trigger-exit", o); }
    void onCollisionEnter(const engine::Collision& c) override {
        // Stored before the hook runs, so the hook can already read it.
        lastEnter = c;
        add("collision-enter", *c.collider);
        if (onHit) onHit(*this, c);
    }
    void onCollisionStay(const engine::Collision& c) override { add("collision-stay", *c.collider); }
    void onCollisionExit(const engine::Collision& c) override { add("collision-exit", *c.collider); }

private:
    // Reads the other object's name at the time of the call, so the other object must still exist,
    // even for an exit.
    void add(const char* what, engine::Collider& other) {
        log->push_back(who + " " + what + " " + other.gameObject().name);
    }
};

inline Recorder& record(GameObject& o, std::shared_ptr<std::vector<std::string>> log) {
    auto& r = o.addComponent<Recorder>();
    r.who = o.name;
    r.log = std::move(log);
    return r;
}

// Consecutive repeats collapse, so "enter, stay x N, exit" reads as three entries.
inline std::vector<std::string> collapsed(const std::vector<std::string>& log) {
    std::vector<std::string> out;
    // Only neighbours are compared: A, A, B, A becomes A, B, A, so a contact that ends and starts
    // again stays visible.
    for (const auto& s : log)
        if (out.empty() || out.back() != s) out.push_back(s);
    return out;
}

// Matches the receiver at the start of an entry. The added space keeps "Far" from also matching
// "Farther ...", and entries that merely mention `who` as the other side are left out.
inline std::vector<std::string> only(const std::vector<std::string>& log, const std::string& who) {
    std::vector<std::string> out;
    for (const auto& s : log)
        if (s.rfind(who + " ", 0) == 0) out.push_back(s);
    return out;
}

}  // namespace physics_test
