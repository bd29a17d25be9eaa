/*
 * Checks how SingletonBehaviour creates, shares and replaces its instance, and when it refuses to
 * create one. Two smaller tests cover the re-enable callback of BaseBehaviour and routines that
 * outlive a scene load. The fixture resets the application and the singleton registry before each
 * test, since this state would otherwise carry over within the process.
 */
#include "core/SingletonBehaviour.h"
#include "core/RoutineRunner.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/WaitSeconds.h"

#include <gtest/gtest.h>

namespace TestManagers {

struct Counting : Core::Utils::SingletonBehaviour<Counting> {
    // Static, because the count has to outlive any single instance; SetUp zeroes it by hand.
    static inline int s_inits = 0;
    void Init() override { ++s_inits; }
};

struct Base : Core::Utils::SingletonBehaviour<Base> {
    void Init() override {}
};
// Derived inherits SingletonBehaviour<Base>, so it shares one instance slot with Base and has none
// of its own.
struct Derived : Base {};

struct Toggled : Core::Utils::BaseBehaviour {
    int reEnables = 0;
    void OnReEnable() override { ++reEnables; }
};

} // namespace TestManagers

namespace {

using namespace TestManagers;

class SingletonBehaviourTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Application::ResetForTests();
        Core::Utils::SingletonRegistry::ResetAll();
        Counting::s_inits = 0;
    }
    void TearDown() override { Engine::Application::ResetForTests(); }
};

TEST_F(SingletonBehaviourTest, CreatedOnFirstUseUnderItsFullTypeName) {
    Counting* first = Counting::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetGameObject()->GetName(), "TestManagers.Counting");
    EXPECT_TRUE(first->GetGameObject()->IsKeptAcrossLoads());
    EXPECT_TRUE(Counting::IsTemporaryInstance());
    EXPECT_EQ(Counting::Instance(), first);
    EXPECT_EQ(Counting::s_inits, 1);
}

TEST_F(SingletonBehaviourTest, ASecondComponentDestroysItselfAndInitRunsOnce) {
    Engine::GameObject* a = Engine::GameObject::Create("a");
    Counting* first = a->AddComponent<Counting>();
    Engine::GameObject* b = Engine::GameObject::Create("b");
    Counting* second = b->AddComponent<Counting>();
    EXPECT_NE(first, nullptr);
    // The duplicate has already removed itself by the time AddComponent returns, so the caller
    // gets null and must not assume a component.
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(b->GetComponent<Counting>(), nullptr);
    EXPECT_FALSE(b->IsDestroyed()); // only the component goes
    EXPECT_EQ(Counting::Instance(), first);
    EXPECT_EQ(Counting::s_inits, 1);
}

TEST_F(SingletonBehaviourTest, ADestroyedInstanceIsReplacedButNotInitialisedAgain) {
    Counting* first = Counting::Instance();
    Engine::Object::DestroyImmediate(first->GetGameObject());
    Counting* second = Counting::Instance();
    ASSERT_NE(second, nullptr);
    // Init runs once per type, not once per object. A replacement instance therefore cannot rely
    // on Init to fill its fields.
    EXPECT_EQ(Counting::s_inits, 1);
}

TEST_F(SingletonBehaviourTest, NothingIsCreatedWhileQuitting) {
    Counting::Instance();
    Engine::Application::Quit(); // every behaviour hears OnAppQuit
    EXPECT_NE(Counting::Instance(), nullptr) << "a live instance is still answered while quitting";
    // With the live instance gone, Instance has to create one or answer null, and quitting rules
    // out creation.
    Engine::Object::DestroyImmediate(Counting::Instance()->GetGameObject());
    EXPECT_EQ(Counting::Instance(), nullptr);
    EXPECT_EQ(Engine::SceneManager::Find("TestManagers.Counting"), nullptr);
}

TEST_F(SingletonBehaviourTest, TypedAccessAfterTheBaseCreatedAPlainInstanceGivesNone) {
    ASSERT_NE(Base::Instance(), nullptr);
    // The plain Base already fills the shared slot and is not a Derived. The second call shows
    // that the failed request did not replace it.
    EXPECT_EQ(Base::GetTypedInstance<Derived>(), nullptr);
    EXPECT_EQ(Base::GetTypedInstance<Derived>(), nullptr);
}

TEST_F(SingletonBehaviourTest, TypedAccessFirstCreatesTheSubclass) {
    Derived* derived = Base::GetTypedInstance<Derived>();
    ASSERT_NE(derived, nullptr);
    EXPECT_EQ(derived->GetGameObject()->GetName(), "TestManagers.Derived");
    EXPECT_EQ(Base::Instance(), derived);
}

TEST_F(SingletonBehaviourTest, ReEnableOnlyAfterADisable) {
    Engine::GameObject* object = Engine::GameObject::Create("toggled");
    Toggled* toggled = object->AddComponent<Toggled>();
    // The first enabling, when the component is added, does not count. The object toggle and the
    // component toggle below then add one each, giving 2.
    EXPECT_EQ(toggled->reEnables, 0);
    object->SetActive(false);
    object->SetActive(true);
    toggled->SetEnabled(false);
    toggled->SetEnabled(true);
    EXPECT_EQ(toggled->reEnables, 2);
}

TEST_F(SingletonBehaviourTest, RoutineRunnerRoutinesSurviveSceneLoads) {
    Engine::SceneManager::RegisterScene("empty", [] {});
    bool done = false;
    // The flag is passed as a parameter because a coroutine keeps its parameters in its own frame.
    // A capture would live in the temporary lambda, which is gone before the wait ends.
    Core::Utils::RoutineRunner::Instance()->Run([](bool& flag) -> Engine::Routine {
        co_await Engine::WaitSeconds{0.1f};
        flag = true;
    }(done));
    Engine::SceneManager::LoadScene("empty");
    Engine::Application::RunFrames(10);
    EXPECT_TRUE(done);
}

} // namespace
