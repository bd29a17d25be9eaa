/*
 * Runs quests through the shared QuestSystem and checks when they complete. A test builds a quest
 * from elements, adds it to the system, starts it and sends named events, which either carry the
 * quest forward or leave it waiting. Progress is saved under keys joined from the quest id and the
 * element id, so a quest built again with the same id resumes where it stopped. Events sent before
 * Activate are kept by name and replayed when it is called.
 */
#include "core/BucketKeyTable.h"
#include "core/SaveDataManager.h"
#include "economy/QuestElements.h"
#include "economy/QuestEvents.h"
#include "economy/QuestSystem.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using Core::Utils::SaveDataManager;
using Quests::Metadata;
using Quests::Quest;
using Quests::QuestSystem;
using Quests::SubQuest;

class QuestTest : public ::testing::Test {
protected:
    // The quest system is a singleton that outlives the fixture, so it is emptied before and after
    // a test. It is not activated here, because one test has to send events to a system that is
    // still inactive.
    void SetUp() override {
        m_game.Boot();
        QuestSystem::Instance().ResetForTests();
    }
    void TearDown() override { QuestSystem::Instance().ResetForTests(); }

    // The callback fills the quest's single sub-quest. The quest is made but not registered: the
    // caller still calls AddQuest, and StartQuest too unless saved progress already makes the
    // quest active.
    static std::shared_ptr<Quest> Make(const std::string& id, const std::function<void(SubQuest&)>& build) {
        auto quest = std::make_shared<Quest>(id, "Quest " + id);
        build(*quest->AddSubquest("s", ""));
        return quest;
    }

    TestSupport::GameHarness m_game;
};

// Every comparator and every kind of objective, each with the events that come and whether the quest
// is then complete.
TEST_F(QuestTest, ComparatorsAndObjectiveKinds) {
    using Event = std::pair<const char*, Metadata>;
    struct Case {
        const char* name;
        std::function<void(SubQuest&)> build;
        std::vector<Event> events;
        bool completed;
    };
    // The returned builder outlives this call, so it captures the arguments by value. Without
    // accumulates one event alone has to meet the comparison; with it the values of successive
    // events are summed first.
    const auto target = [](const char* comparator, int32_t value, bool accumulates = false) {
        return [=](SubQuest& s) {
            s.Add<Quests::ObjectiveTargetValue>("o", "", "score", comparator, value, accumulates);
        };
    };
    const auto wait = [](const char* event) {
        return [=](SubQuest& s) { s.Add<Quests::ObjectiveWaitEvent>("w", event); };
    };
    const Case cases[] = {
        {">= met", target(">=", 5), {{"score", 5}}, true},
        {">= missed", target(">=", 5), {{"score", 4}}, false},
        {"<= met", target("<=", 5), {{"score", 5}}, true},
        {"<= missed", target("<=", 5), {{"score", 6}}, false},
        {"> met", target(">", 5), {{"score", 6}}, true},
        {"> missed", target(">", 5), {{"score", 5}}, false},
        {"< met", target("<", 5), {{"score", 4}}, true},
        {"< missed", target("<", 5), {{"score", 5}}, false},
        {"== met", target("==", 5), {{"score", 5}}, true},
        {"no comparator is equality", target("", 5), {{"score", 5}}, true},
        {"!= is not-equal", target("!=", 5), {{"score", 4}}, true},
        {"!= on equal values", target("!=", 5), {{"score", 5}}, false},
        {"an unknown comparator", target("~=", 5), {{"score", 5}}, false},
        {"a number in its record", target(">=", 5), {{"score", Quests::TargetValueMetadata{7}}}, true},
        {"an event without a value fails", target("<=", 5), {{"score", std::monostate{}}}, false},
        {"another event", target(">=", 5), {{"points", 9}}, false},
        {"accumulating: 40 + 50 + 30 reach 100",
         target(">=", 100, true),
         {{"score", 40}, {"score", 50}, {"score", 30}},
         true},
        {"accumulating: 40 + 50 do not", target(">=", 100, true), {{"score", 40}, {"score", 50}}, false},
        {"wait for an event", wait("tap"), {{"tap", std::monostate{}}}, true},
        {"wait, another event", wait("tap"), {{"drag", 1}}, false},
        {"and: both, one event each",
         [](SubQuest& s) {
             // Add hands the sub-quest to an element itself, but objectives inside a group are
             // constructed by hand and need &s spelled out. The group takes ownership of them.
             auto* both = s.Add<Quests::QuestAnd>("and");
             both->AddObjective(std::make_unique<Quests::ObjectiveWaitEvent>("a", &s, "a"));
             both->AddObjective(std::make_unique<Quests::ObjectiveWaitEvent>("b", &s, "b"));
         },
         {{"a", 1}, {"b", 1}},
         true},
        {"and: one of two",
         [](SubQuest& s) {
             // Event a comes twice and b never, so a group that counted events instead of
             // satisfied objectives would complete here by mistake.
             auto* both = s.Add<Quests::QuestAnd>("and");
             both->AddObjective(std::make_unique<Quests::ObjectiveWaitEvent>("a", &s, "a"));
             both->AddObjective(std::make_unique<Quests::ObjectiveWaitEvent>("b", &s, "b"));
         },
         {{"a", 1}, {"a", 1}},
         false},
        {"or: either",
         [](SubQuest& s) {
             auto* either = s.Add<Quests::QuestOr>("or");
             either->AddObjective(std::make_unique<Quests::ObjectiveWaitEvent>("a", &s, "a"));
             either->AddObjective(std::make_unique<Quests::ObjectiveWaitEvent>("b", &s, "b"));
         },
         {{"b", 1}},
         true},
        {"a false condition skips its branch",
         [](SubQuest& s) {
             s.Add<Quests::ConditionCheckValue>("c", false);
             s.Add<Quests::ObjectiveWaitEvent>("w", "tap");
         },
         {{"tap", 1}},
         true},
        {"two objectives on one event pass together",
         [](SubQuest& s) {
             // Only one score event is sent, so the quest completes only if that event serves both
             // o1 and o2 rather than being used up by the first.
             s.Add<Quests::ObjectiveTargetValue>("o1", "", "score", ">=", 1, false);
             s.Add<Quests::ObjectiveTargetValue>("o2", "", "score", ">=", 1, false);
         },
         {{"score", 1}},
         true},
    };
    QuestSystem& quests = QuestSystem::Instance();
    quests.Activate();
    // Gives the cases the ids q0, q1 and so on. Progress is saved by id, so a shared id would let
    // one case resume from another's state.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto quest = Make("q" + std::to_string(n++), c.build);
        quests.AddQuest(quest);
        quests.StartQuest(quest);
        for (const Event& event : c.events) {
            quests.SendQuestObjectiveEvent(event.first, event.second);
        }
        EXPECT_EQ(quest->IsCompleted(), c.completed);
        EXPECT_EQ(quests.IsQuestCompleted(quest->GetId()), c.completed);
        // Drops the quest before the next case, since many cases listen to the same score event.
        quests.Clear();
    }
}

// An accumulated sum and a step survive a restart; a running flag left by a crash does not hold the
// sub-quest for ever (the key stays).
TEST_F(QuestTest, ProgressSurvivesARestartAndAStaleRunningFlagIsCleared) {
    // Two steps in order: the start event moves the sub-quest from step 0 to step 1, and only then
    // does the sum begin to count.
    const auto build = [](SubQuest& s) {
        s.Add<Quests::ObjectiveWaitEvent>("first", "start");
        s.Add<Quests::ObjectiveTargetValue>("sum", "", "score", ">=", 100, true);
    };
    QuestSystem& quests = QuestSystem::Instance();
    quests.Activate();
    auto quest = Make("A", build);
    quests.AddQuest(quest);
    quests.StartQuest(quest);
    quests.SendQuestObjectiveEvent("start", {});
    quests.SendQuestObjectiveEvent("score", 40);
    quests.SendQuestObjectiveEvent("score", 50);
    ASSERT_FALSE(quest->IsCompleted());
    // The run stops while the sum was being checked.
    SaveDataManager::SetBool(SaveKeys::Quests::ELEMENT_IS_RUNNING, "Asum", true);

    m_game.Shutdown();
    m_game.Boot();
    quests.ResetForTests();
    quests.Activate();
    // Built after the reboot so that it reads the saved state. Being active and at step 1 is
    // checked before AddQuest, so both come from the save and not from the system.
    auto again = Make("A", build);
    EXPECT_TRUE(again->IsActive());
    EXPECT_EQ(again->GetSubQuest(0)->GetStep(), 1);
    // The default is true, so a missing key would fail this check: the flag has to be stored as
    // false.
    EXPECT_FALSE(SaveDataManager::GetBool(SaveKeys::Quests::ELEMENT_IS_RUNNING, "Asum", true));
    // No StartQuest follows: a quest restored as active goes straight to the active list.
    quests.AddQuest(again);
    ASSERT_EQ(quests.GetActiveQuestCount(), 1);
    // 40 + 50 + 30 = 120 passes 100; without the restored 90 the sum would be only 30.
    quests.SendQuestObjectiveEvent("score", 30);
    EXPECT_TRUE(again->IsCompleted()) << "40 + 50 before the restart, 30 after";
}

// Completing a quest starts the queued quests that wait for it; names sent before activation are
// replayed then, without their values.
TEST_F(QuestTest, TriggersAndEventsBeforeActivation) {
    QuestSystem& quests = QuestSystem::Instance();
    auto a = Make("A", [](SubQuest& s) { s.Add<Quests::ObjectiveWaitEvent>("w", "tap"); });
    auto b =
        Make("B", [](SubQuest& s) { s.Add<Quests::ObjectiveTargetValue>("o", "", "score", ">=", 1, false); });
    b->AddTrigger(std::make_unique<Quests::TriggerQuestFinished>("A"));
    auto c = Make("C", [](SubQuest& s) { s.Add<Quests::ObjectiveWaitEvent>("w", "tap"); });
    quests.AddQuest(a);
    quests.AddQuest(b);
    quests.AddQuest(c);
    quests.StartQuest(a);
    quests.SendQuestObjectiveEvent("tap", {});
    quests.SendQuestObjectiveEvent("score", 5);
    EXPECT_FALSE(a->IsCompleted()) << "not active yet";

    int activated = 0;
    const int owner = 0;
    // The address of owner identifies the subscription, which is why the later Unsubscribe can
    // pass a null function. The callback refers to a local counter, so it must be removed before
    // the test returns.
    Core::Events::QuestEvents::QuestSystemActivated.Subscribe(
        Core::Events::Delegate<>::FromFunction(&owner, [&activated] { ++activated; }));
    quests.Activate();
    Core::Events::QuestEvents::QuestSystemActivated.Unsubscribe(
        Core::Events::Delegate<>::FromFunction(&owner, nullptr));
    EXPECT_EQ(activated, 1);
    EXPECT_TRUE(a->IsCompleted()) << "the queued tap was replayed";
    EXPECT_TRUE(b->IsActive()) << "started by A's completion";
    // The replay keeps the sending order: tap completes A, which starts B, and then score reaches
    // B. Its 5 was not kept, and a target without a value fails.
    EXPECT_FALSE(b->IsCompleted()) << "the replayed score carried no value";
    EXPECT_FALSE(c->IsActive()) << "no trigger: never started by one";
    EXPECT_EQ(quests.GetQueuedQuestListCount(), 1);

    quests.Clear();
    // With no quests left, both ways of starting one return null, even for index 0.
    EXPECT_EQ(quests.StartRandomQuest(), nullptr);
    EXPECT_EQ(quests.StartQuestByIndex(0), nullptr);
}

} // namespace
