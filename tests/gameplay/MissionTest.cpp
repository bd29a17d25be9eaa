#include "backend/MutationHistoryManager.h"
#include "core/SaveDataManager.h"
#include "economy/CoinAccount.h"
#include "economy/MissionEvents.h"
#include "economy/MissionHandler.h"
#include "economy/MissionWidget.h"
#include "economy/QuestElements.h"
#include "economy/QuestGameEvents.h"
#include "economy/QuestSystem.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/GameplayScreen.h"
#include "tests/gameplay/PlayFixture.h"
#include "tests/support/PlayBot.h"

#include <algorithm>

namespace GameplayTest {
namespace {

using Quests::Quest;
using Quests::QuestSystem;

// Missions fed by a game played with the pointer: the engine hears the game's events, the card shows
// the current mission's progress, and a finished mission gives way to the next once its card has
// played its completion.
class Missions : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        QuestSystem::Instance().ResetForTests();
        QuestGameEvents::Install();
        AddQuest("place3", "Place 3 pieces", QuestGameEvents::DICE_PLACED, 3, 50);
        AddQuest("ten1", "Make a ten", QuestGameEvents::TEN_MADE, 1, 80);
        AddQuest("score30", "Score 30 points", QuestGameEvents::SCORE, 30, 120);
        QuestSystem::Instance().Activate();
        MissionEvents::MissionRewarded.Subscribe<&Missions::OnRewarded>(this);
    }
    void TearDown() override {
        MissionEvents::MissionRewarded.Unsubscribe<&Missions::OnRewarded>(this);
        QuestGameEvents::Uninstall();
        QuestSystem::Instance().ResetForTests();
        PlayFixture::TearDown();
    }

    static void AddQuest(const char* id, const char* name, const char* event, int target, int reward) {
        auto quest = std::make_shared<Quest>(id, name);
        quest->AddSubquest("s", "")->Add<Quests::ObjectiveTargetValue>("o", "", event, ">=", target, true);
        quest->AddReward(reward, "coin", "currency");
        QuestSystem::Instance().AddQuest(std::move(quest));
    }

    MissionHandler* MakeHandler() {
        Engine::GameObject* object =
            Engine::RectTransform::Create("Missions", Screen().GetGameObject())->GetGameObject();
        return object->AddComponent<MissionHandler>();
    }

    // The pair onto [row][column] and [row][column + 1].
    void DropAcross(DiceGroup& pair, int row, int column) {
        for (int i = 0; i < Grid().GetGridHeight(); ++i) {
            for (int j = 0; j < Grid().GetGridWidth(); ++j) {
                auto cells = PlayBot::CellsFor(Grid(), pair, i, j);
                std::sort(cells.begin(), cells.end());
                if (cells == std::vector<std::pair<int, int>>{{row, column}, {row, column + 1}}) {
                    Drop(pair, i, j);
                    return;
                }
            }
        }
        FAIL() << "the pair does not lie across";
    }

    static std::string Text(const Engine::Ref<Engine::Text>& text) {
        return text ? text->GetText() : "<none>";
    }

    void OnRewarded(int amount) { m_rewards.push_back(amount); }
    std::vector<int> m_rewards;
};

TEST_F(Missions, AScriptedGameFinishesAMissionAndTheCardMovesOnToTheNext) {
    MissionHandler* handler = MakeHandler();
    m_game.RunFrames(2);
    const int coins = Tarvo::MutationHistoryManager::Instance()->GetBankMutation(CoinAccount::COIN);
    ASSERT_NE(handler->CurrentQuest(), nullptr);
    EXPECT_EQ(handler->CurrentQuest()->GetId(), "place3");
    ASSERT_NE(handler->GetWidget(), nullptr);
    EXPECT_EQ(Text(handler->GetWidget()->m_descText), "Place 3 pieces");
    EXPECT_EQ(Text(handler->GetWidget()->m_progressText), "0/3");
    EXPECT_EQ(Text(handler->GetWidget()->m_rewardText), "50");

    // Three pieces, the second and third making a line of ten across the top row.
    Layout({".....", ".....", ".....", ".....", "....."});
    std::vector<DiceGroup*> pieces = Offer({Single(2), Double(4, 5), Single(1)});
    Drop(*pieces[0], 4, 4);
    DropAcross(*pieces[1], 0, 0);
    EXPECT_FALSE(handler->CurrentQuest()->IsCompleted());
    Drop(*pieces[2], 0, 2);
    RunUntilIdle();
    EXPECT_TRUE(QuestSystem::Instance().IsQuestCompleted("place3"));
    // Paid as it finishes, through the ledger, whether or not its card is on screen.
    EXPECT_EQ(Tarvo::MutationHistoryManager::Instance()->GetBankMutation(CoinAccount::COIN), coins + 50);

    // The screen comes back: the card shows the finished mission, plays its completion, pays and
    // gives way to the next one in order.
    handler->GetGameObject()->SetActive(false);
    m_game.RunFrames(1);
    handler->GetGameObject()->SetActive(true);
    m_game.RunFrames(120);
    EXPECT_EQ(m_rewards, std::vector<int>{50});
    EXPECT_EQ(Tarvo::MutationHistoryManager::Instance()->GetBankMutation(CoinAccount::COIN), coins + 50)
        << "the card announces the reward, it does not pay it again";
    ASSERT_NE(handler->CurrentQuest(), nullptr);
    EXPECT_EQ(handler->CurrentQuest()->GetId(), "ten1");
    EXPECT_EQ(MissionHandler::GetCurrentMissionIndex(), 1);
    EXPECT_NE(QuestSystem::Instance().SearchWaitingQuestById("place3"), nullptr) << "queued again";
    EXPECT_FALSE(QuestSystem::Instance().IsQuestCompleted("place3"));
    ASSERT_NE(handler->GetWidget(), nullptr);
    EXPECT_EQ(Text(handler->GetWidget()->m_descText), "Make a ten");
}

// In order with three queued quests and the index at 2: a swap puts the current quest back at 2,
// wraps the index to 0 and starts the first queued quest.
TEST_F(Missions, ASwapInOrderWrapsTheIndex) {
    Core::Utils::SaveDataManager::SetInt(MissionHandler::CURRENT_QUEST_INDEX_KEY, 2);
    MissionHandler* handler = MakeHandler();
    m_game.RunFrames(2);
    ASSERT_EQ(handler->CurrentQuest()->GetId(), "score30");
    MissionEvents::SendSwapMissionRequestEvent();
    m_game.RunFrames(60);
    EXPECT_EQ(MissionHandler::GetCurrentMissionIndex(), 0);
    EXPECT_EQ(handler->CurrentQuest()->GetId(), "place3");
    EXPECT_EQ(QuestSystem::Instance().GetQueuedQuest(1)->GetId(), "score30");
    ASSERT_NE(handler->GetWidget(), nullptr);
    EXPECT_EQ(handler->GetWidget()->GetQuest()->GetId(), "place3");
}

} // namespace
} // namespace GameplayTest
