/*
 * Checks the daily bonus from its stored date and dice rules up to the popup, its payout and the
 * skin given on a seventh day. The rules are called directly with fixed draws. The popup tests
 * write a boot count, a streak index and a previous date to the store, set the manual clock, offer
 * the popup and compare what it shows, stores and pays. Coin payments end in m_paid through a
 * replaced hook. Dates are Berlin local times, so that zone must be set before one is converted.
 * The last fixture adds a loopback back end that serves the skins.
 */
#include "backend/JSON.h"
#include "backend/Server.h"
#include "backend/ServerEndpoints.h"
#include "core/BucketKeyTable.h"
#include "economy/CoinAccount.h"
#include "economy/InventoryItemManager.h"
#include "economy/PopupDiceUnlockWidget.h"
#include "economy/ProductManager.h"
#include "engagement/DailyBonusRules.h"
#include "engagement/DailyBonusTickBox.h"
#include "engagement/PopupDailyBonus.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Text.h"
#include "monetisation/Handler.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "shell/PopupBase.h"
#include "shell/PopupYesNo.h"
#include "shell/ScreenManager.h"
#include "tests/support/GameHarness.h"
#include "tests/support/Online.h"
#include "tests/support/RecordingAnalytics.h"
#include "tests/support/RunUntil.h"
#include "tests/support/loopback/LoopbackBackend.h"
#include "tests/support/loopback/SkinCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace Keys = SaveKeys::Plain;
using Rules = DailyBonusRules;

// The player's clock is in Berlin, where 2026-03-29 has 23 hours.
class BerlinTime {
public:
    BerlinTime() {
        const char* old = std::getenv("TZ");
        // The value is copied because the pointer from getenv may stop being valid once setenv
        // changes the variable.
        m_old = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
        setenv("TZ", "Europe/Berlin", 1);
        // Makes the C library read TZ again, so that mktime works in the new zone.
        tzset();
    }
    ~BerlinTime() {
        if (m_old) {
            setenv("TZ", m_old->c_str(), 1);
        } else {
            // A variable that was not set before is removed, not set to an empty string, which
            // would be a different state.
            unsetenv("TZ");
        }
        tzset();
    }
    // A copy would put the old zone back a second time, possibly while the first object is still
    // in use.
    BerlinTime(const BerlinTime&) = delete;
    BerlinTime& operator=(const BerlinTime&) = delete;

private:
    // Holds no value when TZ was not set at all.
    std::optional<std::string> m_old;
};

// Calendar values as people write them, with months from 1 to 12; Millis shifts them to what
// std::tm expects.
struct LocalTime {
    int year, month, day, hour, minute;
};

// Reads the time in the zone of the process, so a BerlinTime must be alive to get Berlin dates.
// For example, {2026, 3, 11, 0, 0} gives 1773183600000, which is 23:00 UTC on the day before.
int64_t Millis(const LocalTime& t) {
    std::tm local{};
    local.tm_year = t.year - 1900;
    local.tm_mon = t.month - 1;
    local.tm_mday = t.day;
    local.tm_hour = t.hour;
    local.tm_min = t.minute;
    // A negative value lets mktime find out whether summer time applies, which the tests around 29
    // March depend on.
    local.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&local)) * 1000;
}

TEST(DailyBonusStoredDate, KeepsTheOriginalFormWithTheLocalMark) {
    // A day written by the original: 2026-03-11 00:00 in Berlin, that is 2026-03-10 23:00 UTC.
    const std::optional<int64_t> read = Rules::DecodeStoredDate("-8584284232854775808");
    ASSERT_TRUE(read.has_value());
    // No BerlinTime is set up here: both directions deal in a fixed instant, so the result may not
    // depend on the zone the test runs in.
    EXPECT_EQ(*read, 1773183600000);
    EXPECT_EQ(Rules::EncodeStoredDate(1773183600000), "-8584284232854775808");
    // An empty text, a word, digits with something after them and a number too large for 64 bits
    // are all refused, not read as some date.
    for (const char* bad : {"", "yesterday", "12x", "99999999999999999999"}) {
        EXPECT_FALSE(Rules::DecodeStoredDate(bad).has_value()) << '"' << bad << '"';
    }
}

TEST(DailyBonusRoll, DrawsAndPays) {
    using Set = Rules::ProbabilitySet;
    // A set is five weights followed by the balance it starts from. The third weight stands for
    // doubles, the fourth for a four and a six, the fifth for two fives.
    const Set onlyDoubles{0, 0, 1, 0, 0, 50};
    struct Row {
        const char* name;
        std::vector<Set> sets;
        int64_t balance;
        std::vector<float> draws; // outcome, pair, swap
        std::optional<Rules::Roll> roll;
    };
    // The set used is the one with the largest threshold not above the balance: with 100, the one
    // starting at 50 beats the one at 0, and 500 is out of reach. Having sets but none that
    // applies, or only zero weights, gives 1 and 1, while having no sets gives no roll. In the
    // last row a draw of 1.0 would land past the end of the weights, so it is held below their sum
    // and picks the fifth.
    const std::vector<Row> rows = {
        {"no sets: no roll", {}, 100, {0.5f, 0.5f, 0.9f}, std::nullopt},
        {"below every threshold", {{1, 1, 1, 1, 1, 50}}, 10, {0.5f, 0.5f, 0.9f}, Rules::Roll{1, 1}},
        {"weights all zero", {{0, 0, 0, 0, 0, 0}}, 10, {0.5f, 0.5f, 0.9f}, Rules::Roll{1, 1}},
        {"largest threshold not above",
         {{1, 0, 0, 0, 0, 0}, onlyDoubles, {0, 1, 0, 0, 0, 500}},
         100,
         {0.0f, 0.99f, 0.1f},
         Rules::Roll{6, 6}},
        {"a tie takes the first set",
         {{0, 0, 0, 1, 0, 10}, {0, 0, 0, 0, 1, 10}},
         10,
         {0.3f, 0.0f, 0.1f},
         Rules::Roll{4, 6}},
        {"swapped on a draw of one half", {{0, 0, 0, 1, 0, 0}}, 0, {0.3f, 0.0f, 0.5f}, Rules::Roll{6, 4}},
        {"a draw of one stays below the sum", {{1, 0, 0, 0, 1, 0}}, 0, {1.0f, 0.0f, 0.1f}, Rules::Roll{5, 5}},
    };
    for (const Row& row : rows) {
        std::size_t next = 0;
        // Draws are handed out in the order outcome, pair, swap, and the counter starts afresh for
        // each row. If the rules took their draws in another order, the expected dice would no
        // longer fit.
        const auto roll = Rules::DrawDice(row.sets, row.balance, [&] { return row.draws[next++ % 3]; });
        ASSERT_EQ(roll.has_value(), row.roll.has_value()) << row.name;
        if (roll) {
            EXPECT_EQ(roll->die1, row.roll->die1) << row.name;
            EXPECT_EQ(roll->die2, row.roll->die2) << row.name;
        }
    }
    struct Pay {
        Rules::Roll roll;
        Rules::SpecialBonusSequence sequence;
        int total;
    };
    // A double counts twice and a sum of ten counts ten times. Two fives are both, so they pay 10
    // x 2 x 10 = 200, while 4 + 6 pays 100, 6 + 6 pays 24 and 2 + 5 just its 7.
    for (const Pay& pay : std::vector<Pay>{{{1, 1}, Rules::SpecialBonusSequence::DOUBLE, 4},
                                           {{6, 6}, Rules::SpecialBonusSequence::DOUBLE, 24},
                                           {{5, 5}, Rules::SpecialBonusSequence::DOUBLETEN, 200},
                                           {{4, 6}, Rules::SpecialBonusSequence::TEN, 100},
                                           {{2, 5}, Rules::SpecialBonusSequence::NORMAL, 7}}) {
        EXPECT_EQ(Rules::Sequence(pay.roll), pay.sequence) << pay.roll.die1 << "+" << pay.roll.die2;
        EXPECT_EQ(Rules::RollTotal(pay.roll), pay.total) << pay.roll.die1 << "+" << pay.roll.die2;
    }
}

class DailyBonusPopup : public ::testing::Test {
protected:
    void SetUp() override {
        m_game.BootWithTutorialDone();
        // SetNow goes through the manual clock without checking for null, so a missing clock has
        // to stop the test here.
        ASSERT_NE(Engine::Time::GetManualClock(), nullptr);
        ApplySettings();
        // The hook is static, so the old one is kept and TearDown puts it back; the replacement
        // captures this fixture.
        m_oldRecord = CoinAccount::RecordChange;
        // Notes the amount in m_paid instead of booking it, and reports success to the popup.
        CoinAccount::RecordChange = [this](int amount, const std::string& description) {
            m_paid.push_back(amount);
            EXPECT_EQ(description, PopupDailyBonus::PAYOUT_DESCRIPTION);
            return true;
        };
    }
    void TearDown() override { CoinAccount::RecordChange = m_oldRecord; }

    // Edits the live settings object in place, so it has to run again whenever other settings
    // replace that object.
    static void ApplySettings() {
        auto settings = DorixGameSettingsManager::Instance()->GetGameSettings();
        ASSERT_NE(settings, nullptr);
        settings->dailyBonusMasterSwitch = true;
        settings->dailyBonusDayLength = 0;
        // The first day pays nothing, and streak index 1 takes the first value, 10. The skin day
        // at index 6 uses up no value, so index 5 would take 50, index 7 takes 60 and index 8
        // takes 70.
        settings->dailyBonusArray = std::vector<int32_t>{10, 20, 30, 40, 50, 60, 70, 80};
        // Paid on a skin day when there is no skin to give, or when the player already owns it.
        settings->dailyBonusAltDiceBonus = 500;
        auto doubles = std::make_shared<DorixServerObjects::DorixGameSettings::DailyBonusSet>();
        // With doubles as the one weight given, a roll shows two equal dice, which the roll test
        // relies on.
        doubles->doubleDice = 1.0f;
        settings->dailyBonusProbabilitySets =
            std::vector<Tarvo::ServerRecord<DorixServerObjects::DorixGameSettings::DailyBonusSet>>{doubles};
    }

    static Engine::KeyValueStore& Store() { return Engine::KeyValueStore::Current(); }
    static void SetNow(const LocalTime& t) { Engine::Time::GetManualClock()->SetEpochMillis(Millis(t)); }
    // Looks the popup up by name under the screen canvas; null means that it is not open.
    static PopupDailyBonus* Open() {
        Engine::GameObject* canvas = UI::ScreenManager::Instance()->GetCanvasObject();
        Engine::GameObject* object = canvas->FindChild("PopupDailyBonus");
        return object != nullptr ? object->GetComponent<PopupDailyBonus>() : nullptr;
    }
    void Offer() {
        PopupDailyBonus::CheckForDailyBonusPopup(PopupDailyBonus::Locations::START_SCREEN);
        // Gives the popup two frames to appear before a test looks for it.
        m_game.RunFrames(2);
    }

    // Declared before the game so that it is built first and destroyed last: the game lives wholly
    // within Berlin time.
    BerlinTime m_berlin;
    TestSupport::GameHarness m_game;
    std::vector<int> m_paid;
    std::function<bool(int, const std::string&)> m_oldRecord;
};

TEST_F(DailyBonusPopup, TheStreakTheStripAndTheDaysBonusByCalendarDay) {
    // The input is the stored date (none on a first day), the stored streak index and the clock;
    // the remaining fields are what the popup should make of them. Indexes count from 0, so index
    // 6 is the seventh day.
    struct Row {
        const char* name;
        std::optional<LocalTime> stored;
        int storedIndex;
        LocalTime now;
        bool offered;
        int index;
        int stripStart;
        int dailyBonus;
    };
    const std::vector<Row> rows = {
        {"first day", std::nullopt, 0, {2026, 3, 11, 9, 0}, true, 0, 0, 0},
        {"next day", LocalTime{2026, 3, 10, 0, 0}, 0, {2026, 3, 11, 8, 0}, true, 1, 0, 10},
        {"same day", LocalTime{2026, 3, 11, 0, 0}, 1, {2026, 3, 11, 23, 59}, false, 1, 0, 0},
        {"clock set back", LocalTime{2026, 3, 11, 0, 0}, 1, {2026, 3, 10, 12, 0}, false, 1, 0, 0},
        {"a missed day restarts", LocalTime{2026, 3, 9, 0, 0}, 4, {2026, 3, 11, 7, 0}, true, 0, 0, 0},
        // 23 hours and 10 minutes after the stored midnight, but the next calendar day.
        {"the day the clocks go forward",
         LocalTime{2026, 3, 29, 0, 0},
         2,
         {2026, 3, 30, 0, 10},
         true,
         3,
         0,
         30},
        {"a seventh day without a skin to give",
         LocalTime{2026, 4, 1, 0, 0},
         5,
         {2026, 4, 2, 10, 0},
         true,
         6,
         0,
         500},
        {"day 8 still starts the strip at day 1",
         LocalTime{2026, 4, 2, 0, 0},
         6,
         {2026, 4, 3, 10, 0},
         true,
         7,
         0,
         60},
        {"day 9 starts it at day 8", LocalTime{2026, 4, 3, 0, 0}, 7, {2026, 4, 4, 10, 0}, true, 8, 7, 70},
        {"past the list its last value repeats",
         LocalTime{2026, 5, 1, 0, 0},
         20,
         {2026, 5, 2, 10, 0},
         true,
         21,
         14,
         80},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Two boots satisfy the rule that nothing is offered before the second run, leaving the
        // dates to decide.
        Store().SetInt(Keys::DAILY_BONUS_NUM_BOOTS, 2);
        Store().SetInt(Keys::DAILY_BONUS_NUM_CONTINUOUS_DAYS, row.storedIndex);
        if (row.stored) {
            Store().SetString(Keys::DAILY_BONUS_PREVIOUS_PLAY_TIME,
                              Rules::EncodeStoredDate(Millis(*row.stored)));
        } else {
            Store().DeleteKey(Keys::DAILY_BONUS_PREVIOUS_PLAY_TIME);
        }
        SetNow(row.now);
        m_paid.clear();
        // Asked before the offer, because opening the popup stores today's date and turns the
        // answer to false.
        EXPECT_EQ(PopupDailyBonus::IsTimeForDailyBonus(), row.offered);
        Offer();
        PopupDailyBonus* popup = Open();
        ASSERT_EQ(popup != nullptr, row.offered);
        // The new index is already stored when the popup opens, before it is closed or rolled: a
        // missed day has turned 4 into 0 by now. A refused offer leaves the index as it was.
        EXPECT_EQ(Store().GetInt(Keys::DAILY_BONUS_NUM_CONTINUOUS_DAYS, -1), row.index);
        if (popup == nullptr) {
            continue;
        }
        EXPECT_EQ(popup->GetStreakIndex(), row.index);
        EXPECT_EQ(popup->GetStripStart(), row.stripStart);
        EXPECT_EQ(popup->GetDailyBonus(), row.dailyBonus);
        // The strip moves on in steps of seven, so a box is found by its distance from the start.
        // Index 7 is box 7 of the strip from 0, index 8 is box 1 of the strip from 7, and index 21
        // is box 7 of the strip from 14.
        DailyBonusTickBox* today = popup->GetTickBox(row.index - row.stripStart);
        ASSERT_NE(today, nullptr);
        EXPECT_EQ(today->GetBonus(), row.dailyBonus);
        // Compares just the last character, so the day number may have other text before it: index
        // 21 is day 22 and must end in 2.
        EXPECT_EQ(today->GetDayText().back(), std::to_string(row.index + 1).back());
        // The day before must show as ticked; at the very start of the strip there is no such box
        // to ask for.
        if (row.index > row.stripStart) {
            EXPECT_TRUE(popup->GetTickBox(row.index - row.stripStart - 1)->IsTicked());
        }
        // Today's midnight is stored, so the offer does not come again today.
        const std::optional<int64_t> stored =
            Rules::DecodeStoredDate(Store().GetString(Keys::DAILY_BONUS_PREVIOUS_PLAY_TIME, ""));
        ASSERT_TRUE(stored.has_value());
        // Midnight is stored, not the time of the offer, so the next offer depends on the calendar
        // day and not on 24 hours having passed.
        EXPECT_EQ(*stored, Millis({row.now.year, row.now.month, row.now.day, 0, 0}));
        EXPECT_FALSE(PopupDailyBonus::IsTimeForDailyBonus());
        // Closed before rolling: the day's bonus alone, once.
        popup->OnClosePressed();
        // The second press comes while the popup may still be closing and must not pay again.
        popup->OnClosePressed();
        // The popup has to be gone before the next row, whose offer could not open over it.
        m_game.RunSeconds(1.0);
        EXPECT_EQ(Core::Utils::PopupBase::NumPopupsActive(), 0);
        // A bonus of 0 makes no payment at all, instead of one for 0 coins.
        EXPECT_EQ(m_paid, row.dailyBonus > 0 ? std::vector<int>{row.dailyBonus} : std::vector<int>{});
    }
}

TEST_F(DailyBonusPopup, ARollPaysWhatItShowsOnceOnCollect) {
    Store().SetInt(Keys::DAILY_BONUS_NUM_BOOTS, 2);
    // Yesterday's index 1 becomes 2 today, which takes the second value of the list, 20.
    Store().SetInt(Keys::DAILY_BONUS_NUM_CONTINUOUS_DAYS, 1);
    Store().SetString(Keys::DAILY_BONUS_PREVIOUS_PLAY_TIME,
                      Rules::EncodeStoredDate(Millis({2026, 3, 10, 0, 0})));
    SetNow({2026, 3, 11, 9, 0});
    Offer();
    PopupDailyBonus* popup = Open();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->GetDailyBonus(), 20);
    popup->OnRollPressed();
    popup->OnCollectPressed(); // not before the dice have landed
    popup->OnClosePressed();   // nor can the roll be walked away from
    // Long enough for the dice to land and the result to be shown.
    m_game.RunSeconds(3.0);
    ASSERT_TRUE(popup->IsRewarded());
    const Rules::Roll roll = popup->GetRoll();
    ASSERT_EQ(roll.die1, roll.die2);
    // The dice count twice because they are a double, and the day's bonus is added once, outside
    // the doubling: 3 and 3 give 2 x 6 + 20 = 32.
    const int total = 2 * (roll.die1 + roll.die2) + 20;
    EXPECT_EQ(popup->GetTotalBonusScore(), total);
    EXPECT_EQ(popup->m_totalText->GetText(), std::to_string(total));
    EXPECT_NE(popup->m_collectText->GetText().find(std::to_string(total)), std::string::npos);
    // Showing the total pays nothing yet; the coins follow on collect, and a second press adds no
    // second payment.
    EXPECT_TRUE(m_paid.empty());
    popup->OnCollectPressed();
    popup->OnCollectPressed();
    m_game.RunSeconds(1.0);
    EXPECT_EQ(m_paid, std::vector<int>{total});
    EXPECT_EQ(Core::Utils::PopupBase::NumPopupsActive(), 0);
}

TEST_F(DailyBonusPopup, AnOfferThatCouldNotOpenComesAgain) {
    Store().SetInt(Keys::DAILY_BONUS_NUM_BOOTS, 2);
    Store().DeleteKey(Keys::DAILY_BONUS_PREVIOUS_PLAY_TIME);
    SetNow({2026, 3, 11, 9, 0});
    // Any open popup would do here: its job is to be in the way when the bonus is offered.
    auto* question = Core::Utils::PopupBase::ShowPopup<PopupYesNo>(PopupYesNo::TEMPLATE_PATH);
    ASSERT_NE(question, nullptr);
    Offer();
    EXPECT_EQ(Open(), nullptr);
    // The date is written only when the popup really opens. If it were written on the attempt, the
    // player would lose the day's bonus to an unrelated question.
    EXPECT_EQ(Store().GetString(Keys::DAILY_BONUS_PREVIOUS_PLAY_TIME, ""), "");
    question->PressedNo();
    // Lets the question close completely, so that it no longer blocks the second offer.
    m_game.RunSeconds(1.0);
    EXPECT_TRUE(PopupDailyBonus::IsTimeForDailyBonus());
    Offer();
    EXPECT_NE(Open(), nullptr);
}

TEST_F(DailyBonusPopup, OffUnlessTheSettingsSwitchItOnAndNotBeforeTheSecondRun) {
    Store().DeleteKey(Keys::DAILY_BONUS_PREVIOUS_PLAY_TIME);
    Store().SetInt(Keys::DAILY_BONUS_NUM_BOOTS, 1);
    EXPECT_FALSE(PopupDailyBonus::IsTimeForDailyBonus());
    // Raises the boot count from 1 to 2, the first run on which the bonus may be offered.
    PopupDailyBonus::RecordBoot();
    EXPECT_TRUE(PopupDailyBonus::IsTimeForDailyBonus());
    DorixGameSettingsManager::Instance()->GetGameSettings()->dailyBonusMasterSwitch = false;
    EXPECT_FALSE(PopupDailyBonus::IsTimeForDailyBonus());
}

// The skins' products as the game ships them, served by the back end, so a skin day has a skin to give.
class DailyBonusSkinDay : public DailyBonusPopup {
protected:
    void SetUp() override {
        // The back end must be up and have its catalogue before the base class boots the game, so
        // that the game finds both when it connects.
        ASSERT_TRUE(TestSupport::StartLiveBackend(m_backend));
        ASSERT_TRUE(TestSupport::ServeSkinCatalogue(m_backend));
        DailyBonusPopup::SetUp();
        // Waits for the product, the inventory and the settings together, since the answers may
        // arrive in any order and the tests need all three.
        ASSERT_TRUE(TestSupport::WaitUntilOnline(m_game, [] {
            auto* products = Tarvo::Market::ProductManager::Instance();
            auto* inventory = Tarvo::Market::InventoryItemManager::Instance();
            // The inventory's first answer too: arriving after the grant it would stand for an
            // older state than the ledger's.
            return products != nullptr && products->GetProductWithClientID(SKIN) != nullptr &&
                   inventory != nullptr && inventory->GetInventory() != nullptr &&
                   DorixGameSettingsManager::Instance()->HasSettings();
        }));
        // The back end's settings replaced the ones the offline fixture made.
        ApplySettings();
    }
    void TearDown() override {
        // The payment hook goes back first, then the connection is shut down. That has to happen
        // here, while both objects exist: m_backend belongs to the derived class and is destroyed
        // before the m_game of the base.
        DailyBonusPopup::TearDown();
        TestSupport::StopOnline(m_game, m_backend);
    }
    static bool Owns(const char* skin) {
        const auto product = Tarvo::Market::ProductManager::Instance()->GetProductWithClientID(skin);
        // A skin whose product is not known counts as not owned.
        return product && Tarvo::Market::InventoryItemManager::Instance()->HasPurchasedProduct(product.get());
    }
    // Yesterday was the sixth day of the streak.
    void MakeTodayTheSeventhDay(int day) {
        Store().SetInt(Keys::DAILY_BONUS_NUM_BOOTS, 2);
        // Index 5 stored for yesterday makes today index 6, the skin day. The argument is a day of
        // April 2026.
        Store().SetInt(Keys::DAILY_BONUS_NUM_CONTINUOUS_DAYS, 5);
        Store().SetString(Keys::DAILY_BONUS_PREVIOUS_PLAY_TIME,
                          Rules::EncodeStoredDate(Millis({2026, 4, day - 1, 0, 0})));
        SetNow({2026, 4, day, 10, 0});
    }
    std::size_t Rewarded() {
        // Events still waiting in the session are sent first, or they would be missing from the
        // count. The count covers the whole test, so an unchanged 1 later on means that no second
        // skin was reported.
        Core::Analytics::Handler::FlushSession();
        const auto names = m_analytics.RecordedNames();
        return static_cast<std::size_t>(std::count(names.begin(), names.end(), "daily_dice_rewarded"));
    }

    // The first skin day's skin when the settings fix no order.
    static constexpr const char* SKIN = "Dice Skin 0 Pizza";
    TestSupport::LoopbackBackend m_backend;
    TestSupport::RecordingAnalytics m_analytics;
};

TEST_F(DailyBonusSkinDay, TheSkinIsGrantedThroughTheLedgerOnceAndAnOwnedSkinPaysCoins) {
    ASSERT_FALSE(Owns(SKIN));
    MakeTodayTheSeventhDay(2);
    Offer();
    PopupDailyBonus* popup = Open();
    ASSERT_NE(popup, nullptr);
    // Index 6 on a strip that starts at 0 is box 6.
    DailyBonusTickBox* today = popup->GetTickBox(6);
    ASSERT_NE(today, nullptr);
    EXPECT_TRUE(today->ShowsDice());
    EXPECT_EQ(today->GetDiceSkinName(), SKIN);
    EXPECT_EQ(popup->GetDailyBonus(), 0);
    // The skin is granted as the popup opens, before any roll or close, so it is owned already
    // while the popup is still showing. Such a day shows a bonus of 0 coins, and closing pays
    // none.
    EXPECT_TRUE(Owns(SKIN));
    EXPECT_EQ(Rewarded(), 1u);
    popup->OnClosePressed();
    // The new skin is celebrated once the roll has gone.
    ASSERT_TRUE(TestSupport::RunUntil(
        m_game, [] { return Engine::SceneManager::FindFirstActive<PopupDiceUnlockWidget>() != nullptr; }));
    // Closed so that it cannot block the second offer or be mistaken for a new celebration at the
    // end of the test.
    Engine::SceneManager::FindFirstActive<PopupDiceUnlockWidget>()->ClosePopup();
    m_game.RunSeconds(1.0);
    EXPECT_TRUE(m_paid.empty());

    // A later streak reaches the same skin day: owned, so it pays the other bonus instead.
    MakeTodayTheSeventhDay(20);
    Offer();
    popup = Open();
    ASSERT_NE(popup, nullptr);
    today = popup->GetTickBox(6);
    EXPECT_FALSE(today->ShowsDice());
    EXPECT_EQ(today->GetBonus(), 500);
    EXPECT_EQ(popup->GetDailyBonus(), 500);
    EXPECT_EQ(Rewarded(), 1u);
    popup->OnClosePressed();
    m_game.RunSeconds(1.0);
    // With no skin granted there is nothing to celebrate, and the 500 coins are paid on closing
    // like an ordinary day's bonus.
    EXPECT_EQ(Engine::SceneManager::FindFirstActive<PopupDiceUnlockWidget>(), nullptr);
    EXPECT_EQ(m_paid, std::vector<int>{500});
}

} // namespace
