/*
 * Drives an engine frame by frame and checks component callbacks, activation, destruction,
 * handles, instantiation and transforms. Recorder components append "label:callback" strings to
 * one vector, owned by the fixture and reached through gRecord, so a test can compare an exact
 * callback sequence. Awake and enable run inside addComponent on an active object, while start,
 * the updates and destruction happen in stepFrames, which is why tests look at the record both
 * before and after stepping. Several tests clear the record after set-up, so that later
 * comparisons hold just the calls under test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

// Points at the record of the running LifecycleTest and is null otherwise, which turns note() into
// a no-op for Recorders used elsewhere.
std::vector<std::string>* gRecord = nullptr;

class Recorder : public Component {
public:
    HUERTO_COMPONENT(Recorder)
    std::string label = "r";
    int configured = 0;
    // Starts at -1 so that "start never ran" differs from "start saw the default configured value
    // of 0".
    int configuredAtStart = -1;
    int order = 0;

    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void start() override {
        // Taken at start rather than awake, so a test can prove that a value assigned after
        // addComponent returned was already visible here.
        configuredAtStart = configured;
        note("start");
    }
    void update() override { note("update"); }
    void lateUpdate() override { note("late"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
    int executionOrder() const override { return order; }

private:
    void note(const char* what) {
        // The label is read at call time. A Recorder added to an active object therefore logs
        // "r:awake" and "r:enable" even if the test renames it on the next line; later calls use
        // the new name.
        if (gRecord) gRecord->push_back(label + ":" + what);
    }
};

// Holds handles of several types, alone and in a vector, and defines no copy constructor, so
// instantiate has to redirect them without help from the component.
class Linker : public Component {
public:
    HUERTO_COMPONENT(Linker)
    Ref<Recorder> inside;
    Ref<Recorder> outside;
    Ref<GameObject> childObject;
    Ref<Transform> childTransform;
    std::vector<Ref<Recorder>> list;
};

// Narrows a typed reference to a plain one, and back, while it is copied.
class Narrowing : public Component {
public:
    HUERTO_COMPONENT(Narrowing)
    Narrowing() = default;
    // Plain is built from other.typed, and castBack from other.plain, not from the members of the
    // same name. The redirected target must therefore survive a change of handle type in the
    // middle of the copy.
    Narrowing(const Narrowing& other)
        : Component(other),
          typed(other.typed),
          plain(other.typed),
          castBack(refCast<Recorder>(other.plain)) {}
    Ref<Recorder> typed;
    Ref<Component> plain;
    Ref<Recorder> castBack;
};

// Its routine never ends by itself, so a handle to it stops reading as running only when something
// else ends it.
class Waiting : public Component {
public:
    HUERTO_COMPONENT(Waiting)
    Routine forever() {
        for (;;) co_await wait::nextFrame();
    }
};

class LifecycleTest : public testing_support::EngineTest {
protected:
    LifecycleTest() { gRecord = &record; }
    // This body runs before record and the base fixture are destroyed, so a callback fired during
    // their teardown finds null instead of a dead vector.
    ~LifecycleTest() override { gRecord = nullptr; }
    std::vector<std::string> record;
};

TEST_F(LifecycleTest, CallbacksRunInLifecycleOrder) {
    GameObject& o = GameObject::create("A");
    auto& r = o.addComponent<Recorder>();
    r.configured = 7;  // a spawner configures between creation and start
    // Both calls were made before addComponent returned; start is still outstanding, which leaves
    // room to configure the component.
    EXPECT_EQ(record, (std::vector<std::string>{"r:awake", "r:enable"}));
    stepFrames(1);
    EXPECT_EQ(r.configuredAtStart, 7);
    EXPECT_EQ(record, (std::vector<std::string>{"r:awake", "r:enable", "r:start", "r:update", "r:late"}));
    record.clear();
    destroy(o);
    EXPECT_TRUE(record.empty()) << "destroy is deferred to the end of the frame";
    stepFrames(1);
    // The doomed object still gets a full update and late update in the frame that removes it, and
    // disable precedes destroy.
    EXPECT_EQ(record, (std::vector<std::string>{"r:update", "r:late", "r:disable", "r:destroy"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivation) {
    GameObject& o = GameObject::create("A");
    o.setActive(false);
    auto& r = o.addComponent<Recorder>();
    r.label = "x";
    stepFrames(2);
    EXPECT_TRUE(record.empty());
    o.setActive(true);
    // The label is "x" in both entries because awake was held back until activation, after the
    // rename.
    EXPECT_EQ(record, (std::vector<std::string>{"x:awake", "x:enable"}));
    o.setActive(false);
    o.setActive(true);
    stepFrames(1);
    // Switching off and on before the next frame adds a disable and a second enable, but no second
    // awake, and start still runs once, in the first stepped frame.
    EXPECT_EQ(record, (std::vector<std::string>{"x:awake", "x:enable", "x:disable", "x:enable", "x:start",
                                                "x:update", "x:late"}));
}

TEST_F(LifecycleTest, ChildrenFollowParentActivityAndAreDestroyedFirst) {
    GameObject& parent = GameObject::create("P");
    GameObject& child = GameObject::create("C");
    child.transform().setParent(&parent.transform());
    parent.addComponent<Recorder>().label = "p";
    child.addComponent<Recorder>().label = "c";
    record.clear();
    parent.setActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    // Deactivation reports the parent first, the reverse of the order that destruction uses below.
    // The child's own flag stays true; it is inactive through its parent.
    EXPECT_EQ(record, (std::vector<std::string>{"p:disable", "c:disable"}));
    parent.setActive(true);
    record.clear();
    destroy(parent);
    stepFrames(1);
    // No start ran for them yet, so no update; the child goes before its parent.
    std::vector<std::string> tail(record.end() - 4, record.end());
    // Comparing the last four entries ignores whatever the frame recorded before the two disable
    // and destroy pairs.
    EXPECT_EQ(tail, (std::vector<std::string>{"c:disable", "c:destroy", "p:disable", "p:destroy"}));
}

TEST_F(LifecycleTest, ExecutionOrderThenCreationOrder) {
    auto add = [](const char* label, int order) {
        auto& r = GameObject::create(label).addComponent<Recorder>();
        r.label = label;
        // Set after addComponent but before the first frame, which is early enough for the order
        // to count in the frame measured below.
        r.order = order;
    };
    add("b", 0);
    add("a", -10);
    add("c", 0);
    stepFrames(1);
    // The first frame also holds the start calls, so it is dropped and the second one is judged.
    record.clear();
    stepFrames(1);
    std::vector<std::string> updates;
    for (auto& s : record)
        if (s.ends_with(":update")) updates.push_back(s);
    // "a" was created second but has order -10, so it leads; "b" and "c" tie at 0 and keep their
    // creation order.
    EXPECT_EQ(updates, (std::vector<std::string>{"a:update", "b:update", "c:update"}));
}

TEST_F(LifecycleTest, DisabledComponentSkipsUpdateAndStartWaitsForEnable) {
    GameObject& o = GameObject::create("A");
    auto& r = o.addComponent<Recorder>();
    r.setEnabled(false);
    stepFrames(2);
    // The component was enabled on creation, so switching it off records a disable. Two frames
    // then pass without start or update.
    EXPECT_EQ(record, (std::vector<std::string>{"r:awake", "r:enable", "r:disable"}));
    r.setEnabled(true);
    stepFrames(1);
    EXPECT_EQ(record.back(), "r:late");
    // The position of start is left open; it just has to be somewhere in the record once the
    // component is enabled again.
    EXPECT_NE(std::find(record.begin(), record.end(), "r:start"), record.end());
}

TEST_F(LifecycleTest, HandlesReadNullAfterDestroy) {
    GameObject& o = GameObject::create("A");
    auto& r = o.addComponent<Recorder>();
    Ref<GameObject> objRef(o);
    Ref<Recorder> compRef(r);
    Ref<Transform> tRef(o.transform());
    // Copied out now, because o must not be touched after the frame that destroys it.
    const ObjectId id = o.id();
    destroy(o);
    destroy(o);  // idempotent
    EXPECT_TRUE(objRef) << "still alive until the end of the frame";
    stepFrames(1);
    EXPECT_FALSE(objRef);
    EXPECT_FALSE(compRef);
    EXPECT_FALSE(tRef);
    // A new object may reuse the slot but never the handle or the id.
    GameObject& n = GameObject::create("B");
    EXPECT_FALSE(objRef);
    EXPECT_NE(n.id(), id);
}

TEST_F(LifecycleTest, DestroyingOneComponentKeepsTheObject) {
    GameObject& o = GameObject::create("A");
    auto& r = o.addComponent<Recorder>();
    auto& l = o.addComponent<Linker>();
    Ref<Linker> lRef(l);
    destroy(r);
    EXPECT_EQ(o.getComponent<Recorder>(), nullptr) << "a component pending destroy is not found";
    stepFrames(1);
    EXPECT_TRUE(lRef);
    // Only the Linker is left. The Transform does not count in components(), or the size would be
    // 2.
    EXPECT_EQ(o.components().size(), 1u);
}

TEST_F(LifecycleTest, DelayedDestroyRunsAfterTheDelay) {
    GameObject& o = GameObject::create("A");
    Ref<GameObject> ref(o);
    destroy(o, 0.5f);
    // 0.45 s and then 0.55 s in total lie on either side of the 0.5 s delay, so the test does not
    // depend on a frame landing exactly on it.
    stepSeconds(0.45);
    EXPECT_TRUE(ref);
    stepSeconds(0.1);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, InstantiateCopiesHierarchyAndRemapsInnerHandles) {
    GameObject& outsider = GameObject::create("Outside");
    auto& outRec = outsider.addComponent<Recorder>();
    GameObject& tpl = GameObject::createTemplate("Tpl");
    GameObject& tplChild = GameObject::createTemplate("Child");
    tplChild.transform().setParent(&tpl.transform());
    tplChild.transform().setLocalPosition({0, 1, 0});
    auto& childRec = tplChild.addComponent<Recorder>();
    childRec.label = "tplchild";
    childRec.configured = 3;
    auto& link = tpl.addComponent<Linker>();
    link.inside = &childRec;
    // This target lies outside the template's hierarchy, so the copy must keep pointing at it,
    // while the inner handles move to the copied child.
    link.outside = &outRec;
    link.childObject = &tplChild;
    link.childTransform = &tplChild.transform();
    link.list = {Ref<Recorder>(childRec), Ref<Recorder>(outRec)};
    record.clear();
    stepFrames(1);
    // Searches by label because the outsider is a live object and fills the record with its own
    // "r:" entries.
    for (auto& s : record) EXPECT_EQ(s.find("tplchild"), std::string::npos) << "templates get no callbacks";
    record.clear();

    // glm::quat takes w first, so (1, 0, 0, 0) is the identity rotation.
    GameObject& copy = instantiate(tpl, glm::vec3(5, 0, 0), glm::quat(1, 0, 0, 0));
    auto* copyLink = copy.getComponent<Linker>();
    ASSERT_NE(copyLink, nullptr);
    Transform* copyChild = copy.transform().find("Child");
    ASSERT_NE(copyChild, nullptr);
    auto* copyRec = copyChild->gameObject().getComponent<Recorder>();
    ASSERT_NE(copyRec, nullptr);
    EXPECT_EQ(copyLink->inside.get(), copyRec);
    EXPECT_EQ(copyLink->outside.get(), &outRec) << "handles outside the copy keep their target";
    EXPECT_EQ(copyLink->childObject.get(), &copyChild->gameObject());
    EXPECT_EQ(copyLink->childTransform.get(), copyChild);
    EXPECT_EQ(copyLink->list[0].get(), copyRec);
    EXPECT_EQ(copyLink->list[1].get(), &outRec);
    EXPECT_EQ(link.inside.get(), &childRec) << "the template is untouched";
    EXPECT_EQ(copyRec->configured, 3);
    // The root stands at (5, 0, 0) unrotated and the child keeps its local (0, 1, 0), which gives
    // (5, 1, 0).
    EXPECT_EQ(copyChild->position(), glm::vec3(5, 1, 0));
    // The "tplchild" prefix shows that the field values were copied before awake ran on the new
    // component.
    EXPECT_EQ(record, (std::vector<std::string>{"tplchild:awake", "tplchild:enable"}));
    stepFrames(1);
    // Entries 0 and 1 are the awake and enable above, so entry 2 is the first of this frame: the
    // copy's start comes ahead of the outsider's update.
    EXPECT_EQ(record[2], "tplchild:start");

    // A live object copies the same way.
    GameObject& again = instantiate(copy);
    // The expected target is the Recorder under the second copy, not copyRec, so handles are
    // redirected again when the source is itself a copy.
    EXPECT_EQ(again.getComponent<Linker>()->inside.get(),
              again.transform().find("Child")->gameObject().getComponent<Recorder>());
}

TEST_F(LifecycleTest, InstantiateRemapsReferencesConvertedWhileCopying) {
    GameObject& tpl = GameObject::createTemplate("Tpl");
    GameObject& tplChild = GameObject::createTemplate("Child");
    tplChild.transform().setParent(&tpl.transform());
    auto& childRec = tplChild.addComponent<Recorder>();
    auto& narrowing = tpl.addComponent<Narrowing>();
    // castBack stays null in the template, so a value in the copy can come only from the cast in
    // the copy constructor.
    narrowing.typed = &childRec;
    narrowing.plain = &childRec;

    GameObject& copy = instantiate(tpl);
    auto* copyRec = copy.transform().find("Child")->gameObject().getComponent<Recorder>();
    auto* copyNarrowing = copy.getComponent<Narrowing>();
    ASSERT_NE(copyRec, nullptr);
    ASSERT_NE(copyNarrowing, nullptr);
    EXPECT_EQ(copyNarrowing->typed.get(), copyRec);
    EXPECT_EQ(copyNarrowing->plain.get(), copyRec) << "converted from Ref<Recorder>";
    EXPECT_EQ(copyNarrowing->castBack.get(), copyRec) << "cast from Ref<Component>";
}

// A plain TEST without the fixture, since it needs two engines of its own, one after the other.
// The handles are declared outside the inner scope so that they outlive the first engine.
TEST(EngineHandleTest, HandlesKeptFromAnEarlierEngineReadNull) {
    Ref<GameObject> object;
    Ref<Transform> transform;
    Ref<Waiting> component;
    RoutineHandle routine;
    {
        Engine first;
        GameObject& o = GameObject::create("First");
        auto& w = o.addComponent<Waiting>();
        object = &o;
        transform = &o.transform();
        component = &w;
        routine = w.startRoutine(w.forever());
        ASSERT_TRUE(object && transform && component && routine.running());
    }
    // The same calls in a fresh engine fill the same slots with the same generations.
    Engine second;
    GameObject& o = GameObject::create("Second");
    auto& w = o.addComponent<Waiting>();
    const RoutineHandle fresh = w.startRoutine(w.forever());
    // These two checks give the test its meaning: with equal index and generation, the old handle
    // cannot read null because of a mismatch in either, so something else must tell the engines
    // apart.
    ASSERT_EQ(Ref<GameObject>(o).slot().index, object.slot().index);
    ASSERT_EQ(Ref<GameObject>(o).slot().generation, object.slot().generation);
    // A routine is running in the new engine, so the old handle reading false below is not just a
    // sign that nothing runs.
    ASSERT_TRUE(fresh.running());
    EXPECT_FALSE(object);
    EXPECT_FALSE(transform);
    EXPECT_FALSE(component);
    EXPECT_FALSE(routine.running());
}

TEST_F(LifecycleTest, GameObjectOfAComponentOnNoObjectStopsWithAClearMessage) {
#ifdef NDEBUG
    GTEST_SKIP() << "asserts are compiled out";
#endif
    // The "threadsafe" style runs the death test in a freshly executed process instead of going on
    // from a bare fork, which matters if other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Built on the stack and never attached through addComponent, so it has no GameObject to
    // return.
    Recorder loose;
    EXPECT_DEATH(loose.gameObject(), "not on a live object");
}

TEST_F(LifecycleTest, InstantiateUnderParentKeepsLocalPose) {
    GameObject& parent = GameObject::create("P");
    parent.transform().setPosition({10, 0, 0});
    GameObject& tpl = GameObject::createTemplate("T");
    tpl.transform().setLocalPosition({1, 0, 0});
    GameObject& c = instantiate(tpl, &parent.transform());
    // The local (1, 0, 0) is kept and read relative to the parent at x = 10, hence 11.
    EXPECT_EQ(c.transform().position(), glm::vec3(11, 0, 0));
    EXPECT_EQ(c.transform().parent(), &parent.transform());
}

TEST_F(LifecycleTest, TransformHierarchy) {
    GameObject& a = GameObject::create("A");
    GameObject& b = GameObject::create("B");
    a.transform().setPosition({1, 2, 3});
    a.transform().setLocalEulerAngles({0, 90, 0});
    b.transform().setPosition({1, 2, 4});
    // With true the world position is kept and the local one recomputed; with false, as used
    // further down, the local values are kept and the world position changes.
    b.transform().setParent(&a.transform(), true);
    EXPECT_NEAR(glm::distance(b.transform().position(), glm::vec3(1, 2, 4)), 0, 1e-5);
    // Yaw 90 turns +Z into +X, so a point 1 ahead in the world is 1 to the parent's left locally.
    EXPECT_NEAR(glm::distance(b.transform().localPosition(), glm::vec3(-1, 0, 0)), 0, 1e-5);
    b.transform().setParent(nullptr, false);
    // Without a parent, the kept local position (-1, 0, 0) is now the world position.
    EXPECT_NEAR(glm::distance(b.transform().position(), glm::vec3(-1, 0, 0)), 0, 1e-5);
    b.transform().setParent(&a.transform(), false);
    GameObject& c = GameObject::create("C");
    c.transform().setParent(&a.transform());
    EXPECT_EQ(b.transform().siblingIndex(), 0);
    b.transform().setAsLastSibling();
    // b was attached before c and held index 0. Moving it last shifts c down to 0 and leaves b at
    // 1.
    EXPECT_EQ(b.transform().siblingIndex(), 1);
    EXPECT_EQ(&a.transform().child(0), &c.transform());
    EXPECT_EQ(&c.transform().root(), &a.transform());
    GameObject& d = GameObject::create("D");
    d.transform().setParent(&c.transform());
    // The path starts below the transform it is called on, with one name for each level, so "A"
    // itself is not part of it.
    EXPECT_EQ(a.transform().find("C/D"), &d.transform());
    // d hangs under c, which hangs under a, so this would make a its own ancestor.
    a.transform().setParent(&d.transform());  // a cycle is refused
    EXPECT_EQ(a.transform().parent(), nullptr);
}

TEST_F(LifecycleTest, LookupsOnHierarchyAndScene) {
    GameObject& root = GameObject::create("Root");
    GameObject& child = GameObject::create("Child");
    child.transform().setParent(&root.transform());
    auto& rec = child.addComponent<Recorder>();
    child.tag = "Player";
    EXPECT_EQ(root.getComponentInChildren<Recorder>(), &rec);
    // The upward search includes the object it starts on; the Linker lookup below has to climb one
    // level to the root.
    EXPECT_EQ(child.getComponentInParent<Recorder>(), &rec);
    auto& top = root.addComponent<Linker>();
    EXPECT_EQ(child.getComponentInParent<Linker>(), &top);
    child.setActive(false);
    // Inactive objects are skipped by default. The lookups here that pass true find the same
    // object again.
    EXPECT_EQ(root.getComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(root.getComponentInChildren<Recorder>(true), &rec);
    EXPECT_EQ(findFirst<Recorder>(), nullptr);
    EXPECT_EQ(findFirst<Recorder>(true), &rec);
    EXPECT_EQ(eng().findWithTag("Player"), nullptr);
    EXPECT_EQ(eng().findWithTag("Player", true), &child);
    child.setActive(true);
    // The two are the Recorder and the Linker; Transforms are not listed as components here
    // either.
    EXPECT_EQ(findAll<Component>().size(), 2u);
    EXPECT_EQ(GameObject::find("Child"), &child);
}

}  // namespace
