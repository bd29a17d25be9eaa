/*
 * Checks object lifetime, hierarchy and component lookup. Many of the tests build a small tree,
 * empty the Recorder journal, trigger one event and compare the journal line by line, so the order
 * of the hooks is pinned as well as their presence. Small behaviours between the tests destroy
 * objects from inside their own hooks, and Ref lets a test ask about an object after its end. The
 * last part compares ComponentCast with dynamic_cast on classes with several bases.
 */
#include "Recorder.h"

#include "engine/Application.h"
#include "engine/BehaviourRegistry.h"
#include "engine/Ref.h"
#include "engine/SceneManager.h"
#include "engine/TestWorld.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <typeinfo>
#include <vector>

using namespace Engine;
using Lines = std::vector<std::string>;

namespace {

// The journal is shared by the whole program, so it is emptied before and after each test. The
// destructor body runs before m_world is torn down, so a line noted during that teardown is left
// for the next constructor to drop.
class Objects : public ::testing::Test {
protected:
    Objects() { Recorder::Take(); }
    ~Objects() override { Recorder::Take(); }
    TestWorld m_world;
};

TEST_F(Objects, RefsReadNoneOnceDestroyed) {
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child", root);
    Ref<GameObject> rootRef(root);
    Ref<GameObject> childRef(child);
    Ref<Recorder> recorder(child->AddComponent<Recorder>());
    // A Ref to the base class follows the same component, so it has to turn empty together with
    // the Ref it was made from.
    Ref<Behaviour> asBase = recorder;
    EXPECT_EQ(asBase.Get(), recorder.Get());

    // Only the root is destroyed by name; the child and its component go with it, which empties
    // all four references.
    Object::DestroyImmediate(root);
    EXPECT_FALSE(rootRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(recorder);
    EXPECT_FALSE(asBase);
    EXPECT_EQ(recorder.Get(), nullptr);
    // Get on an empty Ref returns null, but the arrow throws, so a call through a dead reference
    // cannot reach freed memory.
    EXPECT_THROW(recorder->Label(), std::logic_error);
    EXPECT_EQ(SceneManager::RootCount(), 0u);
    EXPECT_EQ(Ref<GameObject>(), nullptr);
}

TEST_F(Objects, DestroyIsDeferredToTheEndOfTheFrame) {
    // Outside a frame: pending until the end of the next frame, or until flushed.
    Ref<GameObject> a(GameObject::Create("A"));
    a->AddComponent<Recorder>("a");
    Object::Destroy(a.Get());
    EXPECT_TRUE(a);
    EXPECT_TRUE(a->IsDestroyPending());
    // Drops the lines from creating and enabling, so the comparison below holds only what the
    // frame adds.
    Recorder::Take();
    m_world.RunFrames(1);
    EXPECT_FALSE(a);
    // It still had its whole frame.
    EXPECT_EQ(Recorder::Take(),
              (Lines{"a:pause:false", "a:started", "a:frame", "a:late", "a:disabled", "a:destroyed"}));

    Ref<GameObject> b(GameObject::Create("B"));
    Object::Destroy(b.Get());
    // Destroying an object that is already pending adds no second entry: the count stays at 1.
    Object::Destroy(b.Get());
    EXPECT_EQ(Object::PendingDestroyCount(), 1u);
    Object::FlushPendingDestroys();
    EXPECT_FALSE(b);
    EXPECT_EQ(Object::PendingDestroyCount(), 0u);
}

// Destroys its target from OnFrame, deferred or at once.
class Destroyer : public Behaviour {
public:
    // Turns empty once the target is destroyed, whichever of the two ways was used.
    Ref<GameObject> m_target;
    bool m_immediate = false;

protected:
    void OnFrame() override {
        if (m_immediate) {
            DestroyImmediate(m_target.Get());
        } else {
            Destroy(m_target.Get());
        }
    }
};

TEST_F(Objects, DeferredAndImmediateDestructionInsideAFrame) {
    for (bool immediate : {false, true}) {
        // Both rounds share m_world, so the application is reset before each to start them alike.
        Application::ResetForTests();
        // Created before the target, so its OnFrame runs first. Destroyed at once, the target has
        // started by then but gets neither its frame nor its late hook.
        auto* destroyer = GameObject::Create("Destroyer")->AddComponent<Destroyer>();
        GameObject* target = GameObject::Create("Target");
        target->AddComponent<Recorder>("t");
        destroyer->m_target = target;
        destroyer->m_immediate = immediate;
        Recorder::Take();
        m_world.RunFrames(1);
        // Deferred, the target still has the rest of its frame.
        const Lines expected =
            immediate ? Lines{"t:pause:false", "t:started", "t:disabled", "t:destroyed"}
                      : Lines{"t:pause:false", "t:started", "t:frame", "t:late", "t:disabled", "t:destroyed"};
        EXPECT_EQ(Recorder::Take(), expected) << (immediate ? "immediate" : "deferred");
        EXPECT_FALSE(destroyer->m_target);
    }
}

TEST_F(Objects, DestroyingAnObjectDestroysItsChildrenWithTheirHooks) {
    GameObject* root = GameObject::Create("Root");
    root->AddComponent<Recorder>("root");
    GameObject* child = GameObject::Create("Child", root);
    child->AddComponent<Recorder>("child");
    GameObject* off = GameObject::Create("Off", root);
    off->AddComponent<Recorder>("off");
    auto* grandchild = GameObject::Create("Grandchild", off)->AddComponent<Recorder>("grand");
    // Two ways of being off: "grand" is disabled itself, while "off" sits on an inactive object.
    // Neither may note a second "disabled" when the tree is destroyed, yet both were created while
    // active and so both note "destroyed".
    grandchild->SetEnabled(false);
    off->SetActive(false);
    Recorder::Take();

    Object::DestroyImmediate(root);
    // Disabled first (only what was enabled), then destroyed (what was ever created).
    EXPECT_EQ(Recorder::Take(), (Lines{"root:disabled", "child:disabled", "root:destroyed", "child:destroyed",
                                       "off:destroyed", "grand:destroyed"}));
    EXPECT_EQ(BehaviourRegistry::Count(), 0u);
}

TEST_F(Objects, DestroyingAComponentLeavesItsObject) {
    GameObject* object = GameObject::Create("Object");
    Ref<Recorder> first(object->AddComponent<Recorder>("first"));
    object->AddComponent<Recorder>("second");
    // Only the component goes. The object lives on, and the second recorder becomes the first
    // match for GetComponent.
    Object::DestroyImmediate(first.Get());
    EXPECT_FALSE(first);
    EXPECT_EQ(object->ComponentCount(), 1u);
    EXPECT_EQ(object->GetComponent<Recorder>()->Label(), "second");
    EXPECT_FALSE(object->IsDestroyed());
}

// The pattern of a manager base: a second instance destroys its own component at once inside
// OnCreated, and the subclass's OnCreated then carries on.
class Unique : public Behaviour {
public:
    // A static that outlives a test, so the test resets it before and after use. Being a Ref, it
    // also reads as empty once the registered instance is destroyed, which lets a later one
    // register.
    static Ref<Unique>& Registered() {
        static Ref<Unique> registered;
        return registered;
    }
    int m_afterBase = 0;

protected:
    void OnCreated() override {
        if (Registered()) {
            // Destroys the component and not its object. The return keeps the duplicate from
            // replacing the registered instance.
            DestroyImmediate(this);
            return;
        }
        Registered() = this;
    }
    void OnDestroyed() override { Recorder::Note("unique:destroyed"); }
};

class UniqueChild : public Unique {
protected:
    void OnCreated() override {
        // Comes back normally even when it has just destroyed this component, so the lines below
        // run in both cases.
        Unique::OnCreated();
        // Runs on a destroyed component: the memory must still be there.
        m_afterBase = 7;
        Recorder::Note(IsDestroyed() ? "child:after-destroyed" : "child:after-alive");
    }
};

TEST_F(Objects, AComponentMayDestroyItselfInsideOnCreated) {
    Unique::Registered().Reset();
    GameObject* first = GameObject::Create("First");
    ASSERT_NE(first->AddComponent<UniqueChild>(), nullptr);
    GameObject* second = GameObject::Create("Second");
    // The component destroyed itself in its hook, so AddComponent returns null; callers of such a
    // class have to expect that. "unique:destroyed" is noted inside DestroyImmediate and therefore
    // comes before the subclass's own line.
    EXPECT_EQ(second->AddComponent<UniqueChild>(), nullptr);
    EXPECT_EQ(Recorder::Take(), (Lines{"child:after-alive", "unique:destroyed", "child:after-destroyed"}));
    EXPECT_EQ(second->ComponentCount(), 0u);
    EXPECT_FALSE(second->IsDestroyed());
    EXPECT_EQ(Unique::Registered()->GetGameObject(), first);
    // Runs two ordinary frames after the self-destruction, so that a stale entry for the dead
    // component has a chance to show.
    m_world.RunFrames(2);
    Unique::Registered().Reset();
}

// Destroys the behaviour after it in the walk, and itself, in the middle of OnFrame.
class Wrecker : public Behaviour {
public:
    Ref<GameObject> m_victim;
    int m_value = 0;

protected:
    void OnFrame() override {
        DestroyImmediate(m_victim.Get());
        // Ends the life of this very behaviour while its hook is still running. The write below
        // needs the memory to last until the hook returns, so destruction must not free it on the
        // spot.
        DestroyImmediate(GetGameObject());
        m_value = 1;
    }
};

TEST_F(Objects, ImmediateDestructionDuringTheWalkIsSafe) {
    // The frame walk follows the order of creation: wrecker, victim, bystander. The victim has to
    // lose its frame, and the bystander must not be skipped although two entries before it have
    // vanished.
    auto* wrecker = GameObject::Create("Wrecker")->AddComponent<Wrecker>();
    GameObject* victim = GameObject::Create("Victim");
    victim->AddComponent<Recorder>("v");
    GameObject::Create("Bystander")->AddComponent<Recorder>("b");
    wrecker->m_victim = victim;
    Recorder::Take();
    m_world.RunFrames(1);
    // The first frame starts everything; the wrecker then strikes in its OnFrame.
    EXPECT_EQ(Recorder::Take(), (Lines{"v:pause:false", "b:pause:false", "v:started", "b:started",
                                       "v:disabled", "v:destroyed", "b:frame", "b:late"}));
    // The wrecker and the victim were roots and are gone; the bystander is the one left.
    EXPECT_EQ(SceneManager::RootCount(), 1u);
}

TEST_F(Objects, HierarchyQueriesAndOrdering) {
    GameObject* root = GameObject::Create("Root");
    GameObject* panel = GameObject::Create("Panel", root);
    GameObject* title = GameObject::Create("Title", panel);
    GameObject* body = GameObject::Create("Body", panel);
    // A path is followed one child name at a time, and a step that matches nothing gives null.
    EXPECT_EQ(root->FindChild("Panel/Title"), title);
    EXPECT_EQ(root->FindChild("Panel/Nope"), nullptr);
    EXPECT_EQ(title->GetRoot(), root);
    EXPECT_TRUE(title->IsChildOf(root));
    EXPECT_FALSE(root->IsChildOf(title));

    // Title was created first and had index 0; moving Body to the front pushes it to index 1.
    body->SetAsFirstSibling();
    EXPECT_EQ(panel->GetChild(0), body);
    EXPECT_EQ(title->GetSiblingIndex(), 1u);

    // A new parent takes the child at the end of its list, so Title lands behind Panel at index 1.
    title->SetParent(root);
    EXPECT_EQ(title->GetParent(), root);
    EXPECT_EQ(root->ChildCount(), 2u);
    EXPECT_EQ(root->GetChild(1), title);

    root->SetActive(false);
    EXPECT_FALSE(title->IsActiveInHierarchy());
    EXPECT_TRUE(title->IsActiveSelf());
    // Title was never switched off itself, only its ancestor was. Detached from the inactive root
    // it counts as active again, and it becomes a second root.
    title->SetParent(nullptr);
    EXPECT_TRUE(title->IsActiveInHierarchy());
    EXPECT_EQ(SceneManager::RootCount(), 2u);

    EXPECT_EQ(root->GetTag(), GameObject::UNTAGGED);
    root->SetTag("Player");
    EXPECT_TRUE(root->CompareTag("Player"));
}

TEST_F(Objects, GetComponentMatchesSubclasses) {
    struct Special : Recorder {};
    GameObject* object = GameObject::Create("Object");
    GameObject* child = GameObject::Create("Child", object);
    auto* special = child->AddComponent<Special>();
    // GetComponent looks at the object alone, so the match on the child is found only by the
    // search through children.
    EXPECT_EQ(object->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(object->GetComponentInChildren<Recorder>(), special);
    EXPECT_EQ(child->GetComponent<Behaviour>(), special);
    EXPECT_EQ(special->GetComponent<Special>(), special);
    // The search through parents starts at the object itself, not at the one above it.
    EXPECT_EQ(special->GetGameObject()->GetComponentInParent<Special>(), special);
    child->SetActive(false);
    // An inactive child is passed over unless the caller asks for inactive ones with true.
    EXPECT_EQ(object->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(object->GetComponentInChildren<Recorder>(true), special);
}

// Interfaces that sit after the behaviour in a component, so a cast to one moves the pointer.
struct Counted {
    virtual ~Counted() = default;
    int count = 7;
};
struct Shared {
    virtual ~Shared() = default;
    int shared = 3;
};
// Left and Right inherit Shared virtually, so Multi holds a single Shared part and the cast to it
// is unambiguous. TagA and TagB inherit Tag plainly, which gives Twice two separate Tag parts.
struct Left : virtual Shared {};
struct Right : virtual Shared {};
struct Tag {
    virtual ~Tag() = default;
};
struct TagA : Tag {};
struct TagB : Tag {};
class Multi : public Behaviour, public Counted, public Left, public Right {};
// Two Tag parts: the cast to Tag is ambiguous and finds none.
class Twice : public Behaviour, public TagA, public TagB {};
// Has none of the interfaces, so it covers the casts that must come back null.
class Plain : public Behaviour {};

// Holds ComponentCast to the language's own answer, for plain and const pointers. Comparing
// addresses also catches a cast that finds the right base but forgets to move the pointer to it.
template <class T>
void ExpectCastsAsDynamicCast(Component* component) {
    EXPECT_EQ(ComponentCast<T>(component), dynamic_cast<T*>(component)) << typeid(T).name();
    const Component* constant = component;
    EXPECT_EQ(ComponentCast<T>(constant), dynamic_cast<const T*>(constant)) << typeid(T).name();
}

TEST_F(Objects, ComponentCastsFindWhatDynamicCastFindsForEveryInstanceOfAClass) {
    GameObject* object = GameObject::Create("Object");
    // Twice each: the first cast of a class learns it, the second uses what was learnt.
    for (int round = 0; round < 2; ++round) {
        // The list is built once per round, so after both rounds the object carries two components
        // of each class, six in all.
        for (Component* component :
             std::vector<Component*>{object->AddComponent<Multi>(), object->AddComponent<Twice>(),
                                     object->AddComponent<Plain>()}) {
            EXPECT_NE(component->GetTypeId(), 0u);
            ExpectCastsAsDynamicCast<Counted>(component);
            ExpectCastsAsDynamicCast<Shared>(component);
            ExpectCastsAsDynamicCast<Left>(component);
            ExpectCastsAsDynamicCast<Right>(component);
            ExpectCastsAsDynamicCast<Tag>(component);
            ExpectCastsAsDynamicCast<TagB>(component);
            ExpectCastsAsDynamicCast<Multi>(component);
            ExpectCastsAsDynamicCast<Plain>(component);
            ExpectCastsAsDynamicCast<Behaviour>(component);
            ExpectCastsAsDynamicCast<Component>(component);
            ExpectCastsAsDynamicCast<Object>(component);
        }
    }
    // Only Multi has a Counted part, and each of the two rounds added one Multi.
    EXPECT_EQ(object->GetComponents<Counted>().size(), 2u);
    EXPECT_EQ(object->GetComponent<Counted>()->count, 7);
    EXPECT_EQ(object->GetComponent<Shared>()->shared, 3);
    EXPECT_EQ(object->GetComponent<Tag>(), nullptr);
    EXPECT_EQ(object->GetComponent<TagB>(), static_cast<TagB*>(object->GetComponent<Twice>()));
    // The type id belongs to the class and not to the instance: both Multi components share one,
    // and Plain has another.
    EXPECT_EQ(object->GetComponent<Multi>()->GetTypeId(), object->GetComponents<Multi>()[1]->GetTypeId());
    EXPECT_NE(object->GetComponent<Multi>()->GetTypeId(), object->GetComponent<Plain>()->GetTypeId());
    EXPECT_EQ(ComponentCast<Counted>(static_cast<Component*>(nullptr)), nullptr);
}

} // namespace
