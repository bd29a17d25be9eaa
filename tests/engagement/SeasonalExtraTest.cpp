/*
 * Takes the start screen's seasonal team competition from joining to claiming against a loopback
 * back end, and checks when the stats popup opens by itself. The fixture configures the season
 * before the boot, and BootOnline then picks the seasonal object out of the start screen. From
 * there the tests alter saved keys or the served competition "c1" and switch that object off and
 * on so that it looks again. Saved data carries the progress from one step to the next, so the
 * steps of a test depend on their order. Answers come in while frames run, which is why most
 * results are waited for.
 */
#include "backend/JSON.h"
#include "backend/Server.h"
#include "backend/ServerEndpoints.h"
#include "core/BucketKeyTable.h"
#include "core/SaveDataManager.h"
#include "economy/InventoryItemManager.h"
#include "economy/PopupDiceUnlockWidget.h"
#include "economy/ProductManager.h"
#include "engagement/PopupSeasonCompetition.h"
#include "engagement/PopupStatsSeasonCompetition.h"
#include "engagement/SeasonCompetition.h"
#include "engagement/StartScreen.h"
#include "engagement/StartScreenSeasonalExtra.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "settings/DorixGameSettingsManager.h"
#include "shell/ScreenManager.h"
#include "tests/support/GameHarness.h"
#include "tests/support/RunUntil.h"
#include "tests/support/SeasonBackend.h"
#include "tests/support/loopback/LoopbackBackend.h"
#include "tests/support/loopback/LoopbackCompetitions.h"
#include "tests/support/loopback/LoopbackGameSettings.h"
#include "tests/support/loopback/SkinCatalogue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace {

using Core::Utils::SaveDataManager;
namespace Keys = SaveKeys::Competition;
namespace Season = SeasonCompetition;

constexpr const char* GOAL_SKIN = "Dice Skin 17 Snowman";
constexpr const char* WINNER_SKIN = "dice_christmas_winner";

using TestSupport::CompetitionJson;

// Looks the product up afresh by its client ID and asks the inventory about it. A missing manager
// or an unknown product also gives false, so a false answer says "not owned" only once the
// catalogue has loaded.
bool Owns(const char* skin) {
    auto* products = Tarvo::Market::ProductManager::Instance();
    auto* inventory = Tarvo::Market::InventoryItemManager::Instance();
    const auto product = products != nullptr ? products->GetProductWithClientID(skin) : nullptr;
    return product && inventory != nullptr && inventory->HasPurchasedProduct(product.get());
}

class SeasonalExtraTest : public TestSupport::SeasonFixture {
protected:
    void SetUp() override {
        TestSupport::SeasonBackend::Options options;
        // The stats popup needs more runs than this number: with 2, a saved count of 2 stays quiet
        // and 3 opens it, as the case table below shows.
        options.christmasSettings = JsonTable{{"on", true}, {"sessionsForAutoShowStats", 2}};
        options.msRemaining = 3 * Season::MS_PER_DAY;
        ASSERT_TRUE(m_season.Start(options));
        // The skins' products as the game ships them, so the prizes are granted through the ledger.
        ASSERT_TRUE(TestSupport::ServeSkinCatalogue(m_season.backend));
    }
    // Hides the fixture's BootOnline and calls it first. Both tests start with this call, because
    // m_extra is null until it has run.
    void BootOnline() {
        SeasonFixture::BootOnline();
        // A fatal assertion in the base function returns from that function only, so it has to be
        // asked for here before going on.
        ASSERT_FALSE(HasFatalFailure());
        // The boot can finish before the catalogue is there, and until then Owns would answer
        // false for want of a product.
        ASSERT_TRUE(TestSupport::RunUntil(m_game, [] {
            auto* products = Tarvo::Market::ProductManager::Instance();
            return products != nullptr && products->GetProductWithClientID(GOAL_SKIN) != nullptr;
        }));
        auto* start = dynamic_cast<StartScreen*>(UI::ScreenManager::Instance()->GetCurrentScreen());
        ASSERT_NE(start, nullptr);
        m_extra = start->m_seasonalExtra.Get();
        ASSERT_NE(m_extra, nullptr);
    }
    // The start screen coming back into view.
    void Reactivate() {
        m_extra->GetGameObject()->SetActive(false);
        m_extra->GetGameObject()->SetActive(true);
    }
    // The same, once the fetch it starts has its answer.
    void ReactivateAndHear() {
        // Read before the switch, so an answer that comes in during the reactivation still counts
        // as new: with 3 heard before, the wait ends at 4.
        const int heard = m_extra->AnswersHeard();
        Reactivate();
        ASSERT_TRUE(TestSupport::RunUntil(m_game, [this, heard] { return m_extra->AnswersHeard() > heard; }));
        m_game.RunFrames(2);
    }
    template <class T>
    T* WaitForPopup() {
        // Searches again after the wait, since RunUntil reports only whether the condition came
        // true. A timeout gives null, which the callers assert against.
        return TestSupport::RunUntil(m_game,
                                     [] { return Engine::SceneManager::FindFirstActive<T>() != nullptr; })
                   ? Engine::SceneManager::FindFirstActive<T>()
                   : nullptr;
    }

    // Whether the new-dice popup opened; it is closed again.
    bool Celebrated() {
        // The call uses up what it finds: the popup is closed and given a second to go, so that
        // the next call answers for a new one and not for this one.
        m_game.RunFrames(2);
        auto* popup = Engine::SceneManager::FindFirstActive<PopupDiceUnlockWidget>();
        if (popup == nullptr) {
            return false;
        }
        popup->ClosePopup();
        m_game.RunSeconds(1.0);
        return true;
    }

    StartScreenSeasonalExtra* m_extra = nullptr;
};

TEST_F(SeasonalExtraTest, JoinedScoredFinishedAndClaimedFromTheStartScreen) {
    BootOnline();
    // The settings may arrive after the screen was made: the start screen's own check, again.
    if (Engine::SceneManager::FindFirstActive<PopupSeasonCompetition>() == nullptr) {
        // Asked only when no join popup is up yet, so the check cannot add a second one.
        m_extra->CheckForSeasonalPopup(nullptr);
    }
    auto* join = WaitForPopup<PopupSeasonCompetition>();
    ASSERT_NE(join, nullptr);
    // The popup can be active before its competition has been fetched, so the presses wait for the
    // data.
    ASSERT_TRUE(TestSupport::RunUntil(m_game, [join] { return join->GetCompetition() != nullptr; }));
    // Three presses in a fixed order: past the first page, the left team, then the confirmation.
    // The left team is the one saved as "snow" below.
    join->PressedContinuePlayingButton();
    join->OnTeamLeftPressed();
    join->PressedContinuePlayingButton();
    // The answer fetches the competition again and shows the player's team button.
    ASSERT_TRUE(TestSupport::RunUntil(
        m_game, [this] { return m_extra->m_teamLeftStatsButtonObject->IsActiveSelf(); }));
    EXPECT_FALSE(m_extra->m_teamRightStatsButtonObject->IsActiveSelf());
    EXPECT_EQ(SaveDataManager::GetString(Keys::XMAS_TEAM_ID, ""), "snow");

    // The return value alone does not show that the score arrived, so the test also waits for the
    // loopback's own total for snow to read 16.
    EXPECT_TRUE(Season::SendGameOverScore(6));
    ASSERT_TRUE(TestSupport::RunUntil(
        m_game, [this] { return m_season.competitions->TeamScore("c1", "snow") == 16; }));

    // The personal goal (1000 lines without a ramp) grants its skin once.
    SaveDataManager::SetInt(Keys::XMAS_COMPETITION_PERSONAL_PROGRESS, 999);
    ReactivateAndHear();
    EXPECT_FALSE(Owns(GOAL_SKIN));
    EXPECT_FALSE(Celebrated());
    SaveDataManager::SetInt(Keys::XMAS_COMPETITION_PERSONAL_PROGRESS, 1000);
    ReactivateAndHear();
    EXPECT_TRUE(Owns(GOAL_SKIN));
    EXPECT_TRUE(Celebrated());
    // The progress still stands at 1000, so the goal is met again here, and the popup must stay
    // away all the same.
    ReactivateAndHear();
    EXPECT_FALSE(Celebrated());

    // The season ends with snow ahead: the start screen opens the results, the winner claims.
    m_season.competitions->PutCompetition("c1", CompetitionJson(0, 40, 20));
    Reactivate();
    auto* results = WaitForPopup<PopupStatsSeasonCompetition>();
    ASSERT_NE(results, nullptr);
    ASSERT_TRUE(TestSupport::RunUntil(m_game, [results] { return results->GetCompetition() != nullptr; }));
    EXPECT_EQ(results->GetState(), PopupStatsSeasonCompetition::State::RESULTS);
    EXPECT_FALSE(m_extra->m_teamLeftStatsButtonObject->IsActiveSelf());
    results->OnClaimPressed();
    m_game.RunSeconds(1.0);
    EXPECT_TRUE(Owns(WINNER_SKIN));
    EXPECT_TRUE(Celebrated());
    EXPECT_TRUE(SaveDataManager::GetBool(Keys::XMAS_COMPETITION_SEEN_RESULTS));

    // The feature is quiet from now on: it does not even ask.
    const int heard = m_extra->AnswersHeard();
    Reactivate();
    m_game.RunSeconds(1.0);
    // An unchanged count shows that no answer came in during that second, which the missing popup
    // alone would not prove.
    EXPECT_EQ(m_extra->AnswersHeard(), heard);
    EXPECT_EQ(Engine::SceneManager::FindFirstActive<PopupStatsSeasonCompetition>(), nullptr);
    EXPECT_FALSE(m_extra->m_teamLeftStatsButtonObject->IsActiveSelf());
}

TEST_F(SeasonalExtraTest, TheStatsOpenByThemselvesAfterEnoughRunsOnlyForATeamWhileTheSeasonRuns) {
    BootOnline();
    struct Case {
        const char* name;
        int sessions;
        // 1 goes with the saved team "elf" and the right-hand stats button, 2 with the opted-out
        // ID and no right-hand button.
        int teamType;
        std::int64_t msRemaining;
        bool opens;
    };
    // Against the limit of 2 from SetUp, 3 runs open the popup and 2 do not. The last case has
    // enough runs too, so only the team keeps it shut.
    const Case cases[] = {
        {"third run", 3, 1, Season::MS_PER_DAY, true},
        {"second run", 2, 1, Season::MS_PER_DAY, false},
        {"opted out", 3, 2, Season::MS_PER_DAY, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every key is written again for each case, because opening the stats in an earlier round
        // has set the run count back to 0.
        m_season.competitions->PutCompetition("c1", CompetitionJson(c.msRemaining, 10, 20));
        SaveDataManager::SetBool(Keys::XMAS_SEEN_EXPLANATION, true);
        SaveDataManager::SetBool(Keys::XMAS_ACKNOWLEDGED, true);
        SaveDataManager::SetString(Keys::XMAS_COMPETITION_ID, "c1");
        SaveDataManager::SetString(Keys::XMAS_TEAM_ID, c.teamType == 2 ? Season::OPTED_OUT_TEAM_ID : "elf");
        SaveDataManager::SetInt(Keys::XMAS_TEAM_TYPE, c.teamType);
        SaveDataManager::SetInt(Keys::XMAS_COMPETITION_SESSIONS_SINCE_STATS, c.sessions);
        ReactivateAndHear();
        // Looked for at once, without WaitForPopup: two of the three cases expect no popup, and
        // the answer has already been heard by now.
        auto* stats = Engine::SceneManager::FindFirstActive<PopupStatsSeasonCompetition>();
        EXPECT_EQ(stats != nullptr, c.opens);
        EXPECT_EQ(m_extra->m_teamRightStatsButtonObject->IsActiveSelf(), c.teamType == 1);
        if (stats != nullptr) {
            ASSERT_TRUE(
                TestSupport::RunUntil(m_game, [stats] { return stats->GetCompetition() != nullptr; }));
            // Opening the stats starts the count again. The default of -1 tells a missing key from
            // a stored 0.
            EXPECT_EQ(SaveDataManager::GetInt(Keys::XMAS_COMPETITION_SESSIONS_SINCE_STATS, -1), 0);
            // Closed and given time to go, or the next case would find this popup and take it for
            // its own.
            stats->OnClosePressed();
            m_game.RunSeconds(1.0);
            // Looking at the stats of a running season must not mark its results as seen.
            EXPECT_FALSE(SaveDataManager::GetBool(Keys::XMAS_COMPETITION_SEEN_RESULTS));
        }
    }
}

} // namespace
