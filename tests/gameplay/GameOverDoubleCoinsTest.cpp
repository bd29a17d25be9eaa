/*
 * Checks the double-coins offer shown after a game, first as a pure choice and then as a live
 * widget. The choice goes through ChooseMultiplier with scripted random draws, so both the picked
 * multiplier and the ranges it asked for can be compared. The widget runs in a booted game whose
 * ad and coin functions are swapped for local ones: a press on the watch button plays a video that
 * ends at once with m_result, and credited coins land in m_ledger. Those functions are static, so
 * the fixture saves them before replacing them and puts them back before the game shuts down.
 */
#include "economy/CoinAccount.h"
#include "economy/RewardedVideos.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/GameOverDoubleCoinsWidget.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Step = GameOverDoubleCoinsWidget::Step;

// Answers the draws in order, and records the ranges asked for.
struct Draws {
    // Once this is empty a further draw gets 0, so an unexpected draw shows up as an extra entry
    // in ranges.
    std::deque<int> answers;
    std::vector<int> ranges;
    // The returned function holds a pointer to this object, which therefore has to outlive it.
    GameOverDoubleCoinsWidget::RandomInt Source() {
        return [this](int maxExclusive) {
            ranges.push_back(maxExclusive);
            const int answer = answers.empty() ? 0 : answers.front();
            if (!answers.empty()) {
                answers.pop_front();
            }
            return answer;
        };
    }
};

TEST(GameOverDoubleCoins, TheStepBelowTheCoinsDecidesWhetherAndHowMuch) {
    // The numbers of a step are its coin threshold, its chance out of 100, and the weights of
    // 1.5x, 2x and 3x. The two steps at 5 differ in their weights, so the result tells which one
    // was taken.
    const std::vector<Step> steps = {
        {0, 100, 1, 0, 0}, {5, 100, 0, 1, 0}, {10, 100, 0, 0, 1}, {5, 100, 1, 0, 0}};
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int coins;
        std::deque<int> draws;
        // Empty when no offer is to be made.
        std::optional<float> multiplier;
        std::vector<int> ranges;
    };
    // The offer appears when the first draw is below the chance, so 40 against 40 is a miss. The
    // second draw runs over the sum of the weights. With 2, 3 and 5 the sum is 10: 0 to 1 gives
    // 1.5x, 2 to 6 gives 3x and 7 to 9 gives 2x.
    const std::vector<Case> cases = {
        // 10 is not below 10: the first step of 5 is the closest.
        {"closest below", steps, 10, {0, 0}, 2.0f, {100, 1}},
        {"none below", steps, 0, {}, std::nullopt, {}},
        {"not appearing", {{0, 40, 1, 1, 1}}, 3, {40}, std::nullopt, {100}},
        {"1.5", {{0, 100, 2, 3, 5}}, 3, {10, 1}, 1.5f, {100, 10}},
        // The 3x weight comes before the 2x one in the draw.
        {"3", {{0, 100, 2, 3, 5}}, 3, {10, 6}, 3.0f, {100, 10}},
        {"2", {{0, 100, 2, 3, 5}}, 3, {10, 7}, 2.0f, {100, 10}},
        {"only 3", {{0, 100, 0, 0, 5}}, 3, {10, 4}, 3.0f, {100, 5}},
        // All weights 0: twice, with no draw from an empty range.
        {"no weights", {{0, 100, 0, 0, 0}}, 3, {10}, 2.0f, {100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Draws draws;
        draws.answers = c.draws;
        EXPECT_EQ(GameOverDoubleCoinsWidget::ChooseMultiplier(c.steps, c.coins, draws.Source()),
                  c.multiplier);
        // Comparing the ranges also proves that no draw is made once the answer is settled, as
        // when no step lies below the coins.
        EXPECT_EQ(draws.ranges, c.ranges);
    }
}

class GameOverDoubleCoinsVideo : public ::testing::Test {
protected:
    void SetUp() override {
        m_game.BootWithTutorialDone();
        // The originals must be copied before the assignments below, or TearDown would have
        // nothing to restore.
        m_record = CoinAccount::RecordChange;
        m_canShow = RewardedVideos::CanShowUserRequestedAd;
        m_show = RewardedVideos::ShowUserRequestedAd;
        CoinAccount::RecordChange = [this](int amount, const std::string& description) {
            m_ledger.emplace_back(amount, description);
            return true;
        };
        RewardedVideos::CanShowUserRequestedAd = [](const std::string&) { return true; };
        // The callback runs inside the call, so the outcome is settled when OnWatchVideoForDouble
        // returns. m_result is read at that moment, which lets a test change it between videos.
        RewardedVideos::ShowUserRequestedAd =
            [this](std::function<void(RewardedVideos::VideoResult)> onFinish, const std::string& location) {
                EXPECT_EQ(location, "gameover_double_coins");
                onFinish(m_result);
            };
        Engine::RectTransform* root = Engine::RectTransform::Create("DoubleCoins");
        m_widget = root->GetGameObject()->AddComponent<GameOverDoubleCoinsWidget>();
        m_widget->m_textCoinsWon = Engine::RectTransform::Create("Won", root->GetGameObject())
                                       ->GetGameObject()
                                       ->AddComponent<Engine::Text>();
    }
    void TearDown() override {
        // The replacements capture this fixture, so they must not stay in the statics after it is
        // gone.
        CoinAccount::RecordChange = m_record;
        RewardedVideos::CanShowUserRequestedAd = m_canShow;
        RewardedVideos::ShowUserRequestedAd = m_show;
        if (m_widget) {
            Engine::Object::DestroyImmediate(m_widget->GetGameObject());
        }
        m_game.Shutdown();
    }

    TestSupport::GameHarness m_game;
    Engine::Ref<GameOverDoubleCoinsWidget> m_widget;
    RewardedVideos::VideoResult m_result = RewardedVideos::VideoResult::Finished;
    std::vector<std::pair<int, std::string>> m_ledger;

private:
    std::function<bool(int, const std::string&)> m_record;
    std::function<bool(const std::string&)> m_canShow;
    std::function<void(std::function<void(RewardedVideos::VideoResult)>, const std::string&)> m_show;
};

TEST_F(GameOverDoubleCoinsVideo, AFinishedVideoCreditsTheWholeExtraCoinsAndAnyOtherResultNothing) {
    // 5 coins at 1.5x make 7.5, shown as 7. The ledger gets only the extra part, 7 - 5 = 2.
    m_widget->Configure(5, 1.5f);
    m_widget->OnWatchVideoForDouble();
    EXPECT_EQ(m_widget->m_textCoinsWon->GetText(), "7");
    EXPECT_EQ(m_ledger, (std::vector<std::pair<int, std::string>>{{2, "Double your coins"}}));

    for (const auto result : {RewardedVideos::VideoResult::Failed, RewardedVideos::VideoResult::Skipped}) {
        m_ledger.clear();
        // A failed or skipped video leaves the widget inactive, so it is switched on again to make
        // the check at the end of the loop mean something.
        m_widget->GetGameObject()->SetActive(true);
        // A finished video would credit 8 * 3 - 8 = 16 here, so an empty ledger is a real result
        // and not a rounding to 0.
        m_widget->Configure(8, 3.0f);
        m_result = result;
        m_widget->OnWatchVideoForDouble();
        EXPECT_TRUE(m_ledger.empty());
        EXPECT_FALSE(m_widget->GetGameObject()->IsActiveSelf());
    }
}

} // namespace
