/*
 * Offers a daily reward with a streak calendar and a dice roll, and pays it through the coin
 * ledger. CheckForDailyBonusPopup opens the popup when an offer is due, Init uses up the day in
 * the key-value store and BuildCalendar works out the day's bonus. A roll is drawn at the press,
 * shown by a routine and added to the total; collecting or closing leads to Exit, which pays. The
 * flags m_rollDone, m_rewarded, m_collecting and m_left move the popup one way through these
 * stages, and the button handlers check them before acting.
 */
#include "engagement/PopupDailyBonus.h"

#include "core/BucketKeyTable.h"
#include "economy/CoinAccount.h"
#include "economy/InventoryItemManager.h"
#include "economy/ProductManager.h"
#include "economy/ThemeManager.h"
#include "engagement/DailyBonusTickBox.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/NextFrame.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/WaitSeconds.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "monetisation/Dispatcher.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "shell/TextManager.h"

#include <algorithm>
#include <string>

namespace {

using Settings = std::shared_ptr<DorixServerObjects::DorixGameSettings>;
namespace Keys = SaveKeys::Plain;

Settings GameSettings() {
    const DorixGameSettingsManager* manager = DorixGameSettingsManager::Instance();
    return manager != nullptr ? manager->GetGameSettings() : nullptr;
}

Engine::KeyValueStore& Store() {
    return Engine::KeyValueStore::Current();
}

int64_t DayLength(const Settings& settings) {
    return settings != nullptr ? settings->dailyBonusDayLength : 0;
}

// The stored day, or none when there is none or it cannot be read (then the offer starts afresh).
std::optional<int64_t> StoredDay() {
    const std::string text = Store().GetString(Keys::DAILY_BONUS_PREVIOUS_PLAY_TIME, "");
    return text.empty() ? std::nullopt : DailyBonusRules::DecodeStoredDate(text);
}

std::vector<DailyBonusRules::ProbabilitySet> ProbabilitySets(const Settings& settings) {
    std::vector<DailyBonusRules::ProbabilitySet> sets;
    if (settings == nullptr || !settings->dailyBonusProbabilitySets) {
        return sets;
    }
    for (const auto& set : *settings->dailyBonusProbabilitySets) {
        if (set != nullptr) {
            // The values go in by position, so they have to follow the member order of
            // ProbabilitySet; numbers swapped by mistake could still compile.
            sets.push_back({set->dice7orLess, set->dice8orMore, set->doubleDice, set->dorix,
                            set->dorixAndDouble, set->coinsThreshold});
        }
    }
    return sets;
}

const char* CelebrationKey(DailyBonusRules::SpecialBonusSequence sequence) {
    switch (sequence) {
    case DailyBonusRules::SpecialBonusSequence::DOUBLE:
        return "DailyBonus.Double";
    case DailyBonusRules::SpecialBonusSequence::TEN:
        return "DailyBonus.Ten";
    case DailyBonusRules::SpecialBonusSequence::DOUBLETEN:
        return "DailyBonus.DoubleTen";
    // Listed rather than left to a default, so that a compiler can warn when a new sequence has no
    // case.
    case DailyBonusRules::SpecialBonusSequence::NORMAL:
        break;
    }
    return nullptr;
}

} // namespace

bool PopupDailyBonus::IsTimeForDailyBonus() {
    const Settings settings = GameSettings();
    if (settings == nullptr || !settings->dailyBonusMasterSwitch) {
        return false;
    }
    // Once a readable day is stored, it alone decides and the boot count no longer matters.
    if (const std::optional<int64_t> stored = StoredDay()) {
        return DailyBonusRules::ElapsedDays(*stored, Engine::Time::EpochMillis(), DayLength(settings)) > 0;
    }
    // Never offered: nothing is stored here, so an offer whose popup cannot open comes again.
    return Store().GetInt(Keys::DAILY_BONUS_NUM_BOOTS, 0) >=
           DailyBonusRules::NUM_BOOTS_BEFORE_FIRST_DAILY_BONUS;
}

void PopupDailyBonus::RecordBoot() {
    Store().SetInt(Keys::DAILY_BONUS_NUM_BOOTS, Store().GetInt(Keys::DAILY_BONUS_NUM_BOOTS, 0) + 1);
}

void PopupDailyBonus::CheckForDailyBonusPopup(Locations location) {
    if (!IsTimeForDailyBonus() || IsTherePopupActive()) {
        return;
    }
    if (auto* popup = ShowPopup<PopupDailyBonus>(TEMPLATE_PATH, &PopupDailyBonus::FinishedDailyBonusPopup)) {
        popup->Init(location);
    }
}

void PopupDailyBonus::FinishedDailyBonusPopup(int) {
    // A skin day's skin is celebrated once the roll has gone.
    if (ThemeManager* themes = ThemeManager::Instance()) {
        themes->PlayUnlockedNewDiceForRecentlyUnlocked();
    }
}

void PopupDailyBonus::Init(Locations location) {
    m_location = location;
    FixDiceSkinOrder();
    const Settings settings = GameSettings();
    const int64_t now = Engine::Time::EpochMillis();
    // Read before the new day is written below; afterwards the elapsed days could no longer be
    // worked out.
    const std::optional<int64_t> stored = StoredDay();
    const int64_t elapsed = stored ? DailyBonusRules::ElapsedDays(*stored, now, DayLength(settings)) : 0;
    m_streakIndex =
        DailyBonusRules::NextStreakIndex(Store().GetInt(Keys::DAILY_BONUS_NUM_CONTINUOUS_DAYS, 0), elapsed);
    s_numberOfContinuousDays = m_streakIndex;
    // Streak and day are stored at opening, not at collecting, so a player who closes the popup
    // has used the day's offer.
    Store().SetInt(Keys::DAILY_BONUS_NUM_CONTINUOUS_DAYS, m_streakIndex);
    // Ordinary days are stored as local midnight, so the hour of opening drops out: 08:00 and
    // 23:00 of one date store the same value. Short days need the exact moment.
    const int64_t today =
        DailyBonusRules::IsShortDay(DayLength(settings)) ? now : DailyBonusRules::LocalMidnight(now);
    Store().SetString(Keys::DAILY_BONUS_PREVIOUS_PLAY_TIME, DailyBonusRules::EncodeStoredDate(today));
    BuildCalendar();
    if (Engine::Button* roll = m_rollButton.Get()) {
        roll->SetInteractable(true);
    }
    if (Engine::Button* collect = m_collectButton.Get()) {
        collect->SetInteractable(false);
    }
}

// Settles the order of the three dice skins once and keeps it in the store, so later settings do
// not reorder a running calendar. Slots 1 to 3 hold the order and slot 0 is a filler: stored
// values 2, 3, 1 give {0, 2, 3, 1}.
void PopupDailyBonus::FixDiceSkinOrder() {
    const std::array<const char*, 3> keys = {Keys::DAILY_BONUS_DICE_SKIN_1, Keys::DAILY_BONUS_DICE_SKIN_2,
                                             Keys::DAILY_BONUS_DICE_SKIN_3};
    int sum = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        m_dailyBonusDiceSkins[i + 1] = Store().GetInt(keys[i], 0);
        sum += m_dailyBonusDiceSkins[i + 1];
    }
    // A sum of 0 means that no order has been stored; if the settings are missing too, the zeros
    // stay and SkinProductFor uses the order of DICE_PRODUCTS.
    if (sum != 0) {
        return;
    }
    const Settings settings = GameSettings();
    if (settings == nullptr) {
        return;
    }
    m_dailyBonusDiceSkins = {0, settings->dailyBonusDiceSkin1, settings->dailyBonusDiceSkin2,
                             settings->dailyBonusDiceSkin3};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        Store().SetInt(keys[i], m_dailyBonusDiceSkins[i + 1]);
    }
}

// In order: is the skin owned, grant it, find its look. The managers are looked up on each call,
// so this static object can be built before any of them exists.
PopupDailyBonus::Hooks PopupDailyBonus::s_hooks = {
    [](const std::string& productClientId) {
        auto* products = Tarvo::Market::ProductManager::Instance();
        auto* inventory = Tarvo::Market::InventoryItemManager::Instance();
        const auto product =
            products != nullptr ? products->GetProductWithClientID(productClientId) : nullptr;
        // An unknown product or a missing inventory counts as owned, which makes SkinOnOffer false
        // and leaves the day its coin bonus.
        return !product || inventory == nullptr || inventory->HasPurchasedProduct(product.get());
    },
    [](const std::string& productClientId) {
        auto* products = Tarvo::Market::ProductManager::Instance();
        const auto product =
            products != nullptr ? products->GetProductWithClientID(productClientId) : nullptr;
        if (!product) {
            return;
        }
        // Granted through the ledger and queued for the new-dice celebration.
        if (ThemeManager* themes = ThemeManager::Instance()) {
            themes->UnlockSpecifiedDiceSkin(*product);
        } else if (auto* inventory = Tarvo::Market::InventoryItemManager::Instance()) {
            inventory->PurchaseInventoryItemsFromProduct(*product);
        }
    },
    [](const std::string& productClientId) -> std::shared_ptr<ShopDiceSkin> {
        auto* products = Tarvo::Market::ProductManager::Instance();
        const ThemeManager* themes = ThemeManager::Instance();
        const auto product =
            products != nullptr ? products->GetProductWithClientID(productClientId) : nullptr;
        return product && themes != nullptr ? themes->GetDiceSkinFromProduct(product.get()) : nullptr;
    },
};

// With the order {0, 2, 3, 1}, k = 0 reads slot 1, finds 2 and returns DICE_PRODUCTS[1]; a k above
// 2 stays on slot 3. One value outside 1 to 3 discards the whole order, and k then indexes the
// products directly, with an empty string outside 0 to 2. Repeated values pass the test.
std::string PopupDailyBonus::SkinProductFor(int k) const {
    const bool ordered = std::all_of(m_dailyBonusDiceSkins.begin() + 1, m_dailyBonusDiceSkins.end(),
                                     [](int value) { return value >= 1 && value <= 3; });
    if (ordered) {
        const int value = m_dailyBonusDiceSkins[static_cast<std::size_t>(std::min(k, 2) + 1)];
        return DICE_PRODUCTS[static_cast<std::size_t>(value - 1)];
    }
    return k >= 0 && k < 3 ? DICE_PRODUCTS[static_cast<std::size_t>(k)] : "";
}

bool PopupDailyBonus::SkinOnOffer(int k) const {
    // Only a skin that can be granted is promised.
    return k < 3 && s_hooks.ownsSkin && s_hooks.grantSkin && !s_hooks.ownsSkin(SkinProductFor(k));
}

DailyBonusTickBox* PopupDailyBonus::GetTickBox(int i) const {
    return i >= 0 && i < TICK_BOXES ? m_tickBoxes[static_cast<std::size_t>(i)].Get() : nullptr;
}

// Fills the strip from day a on, with today at d. Both count from 0, so the numbers shown are one
// higher. Today's bonus is set even when its cell is missing, so the payout does not depend on the
// template.
void PopupDailyBonus::BuildCalendar() {
    const Settings settings = GameSettings();
    const std::vector<int32_t> bonuses = settings != nullptr && settings->dailyBonusArray
                                             ? *settings->dailyBonusArray
                                             : std::vector<int32_t>{};
    const int altBonus = settings != nullptr ? settings->dailyBonusAltDiceBonus : 0;
    const int d = m_streakIndex;
    const int a = DailyBonusRules::StripStart(d);
    m_stripStart = a;
    m_dailyBonus = 0;
    // Today then stands in the cell after a full week: with a = 7 and d = 14, the strip opens on
    // the finished week and scrolls on.
    const bool newWeek = d == a + DailyBonusRules::DAYS_IN_WEEK;
    for (int i = 0; i < TICK_BOXES; ++i) {
        DailyBonusTickBox* cell = GetTickBox(i);
        const int n = a + i;
        int bonus = 0;
        if (DailyBonusRules::IsSeventhDay(n)) {
            // Day 7 has n = 6 and k = 0, day 14 has n = 13 and k = 1, so k counts the skins from
            // 0.
            const int k = n / DailyBonusRules::DAYS_IN_WEEK;
            // Asked before the grant below and kept: once granted, the skin counts as owned, and
            // asking again would turn the day into a coin day.
            const bool skin = SkinOnOffer(k);
            bonus = skin ? 0 : altBonus;
            if (cell != nullptr) {
                cell->SetDayNumber(Core::Localisation::TextManager::Get("DailyBonus.Day") + " " +
                                   std::to_string(n + 1));
                cell->ShowBonusDice(skin);
                if (skin && s_hooks.skinLook) {
                    cell->SetDiceSkin(s_hooks.skinLook(SkinProductFor(k)));
                }
            }
            // The skin is handed over while the calendar is built, so closing without a roll does
            // not lose it. Init has stored the day by then.
            if (n == d && skin) {
                const std::string product = SkinProductFor(k);
                s_hooks.grantSkin(product);
                Core::Analytics::Dispatcher::SendEvent("daily_dice_rewarded",
                                                       {{"product_id", product}, {"day", d}});
            }
        } else {
            bonus = DailyBonusRules::OrdinaryDayBonus(n, bonuses);
            if (cell != nullptr) {
                cell->SetDayNumber(std::to_string(n + 1));
                cell->ShowBonusDice(false);
            }
        }
        if (cell != nullptr) {
            cell->SetBonus(n < d ? 0 : bonus);
            cell->EnableTick(n < d);
            // In a new week today's mark waits until ScrollToNextWeek has moved the strip.
            cell->EnableTodayGroup(n == d && !newWeek);
        }
        if (n == d) {
            m_dailyBonus = bonus;
        }
    }
    // The day's bonus is the total until a roll adds to it, so closing early still pays it.
    m_totalBonusScore = m_dailyBonus;
    if (Engine::Text* total = m_totalText.Get()) {
        total->SetText(std::to_string(m_totalBonusScore));
    }
    if (newWeek && IsActiveAndEnabled()) {
        StartRoutine(ScrollToNextWeek());
    }
}

Engine::Routine PopupDailyBonus::ScrollToNextWeek() {
    co_await Engine::WaitSeconds{0.5};
    Engine::RectTransform* strip = m_strip.Get();
    if (strip == nullptr) {
        co_return;
    }
    const Engine::Vector2 start = strip->GetAnchoredPosition();
    const float distance = m_cellStep * DailyBonusRules::DAYS_IN_WEEK;
    constexpr double TRAVEL = 0.5;
    double passed = 0.0;
    while (passed < TRAVEL) {
        co_await Engine::NextFrame{};
        passed += Engine::Time::DeltaTime();
        // Capped at 1, so a long last frame cannot carry the strip past the week's distance.
        const float t = static_cast<float>(std::min(passed / TRAVEL, 1.0));
        // Slow at both ends: t = 0.25 gives about 0.16, 0.5 gives 0.5 and 1 gives exactly 1.
        const float eased = 3 * t * t - 2 * t * t * t;
        if (Engine::RectTransform* live = m_strip.Get()) {
            live->SetAnchoredPosition({start.x - distance * eased, start.y});
        }
    }
    co_await Engine::WaitSeconds{0.7};
    if (DailyBonusTickBox* today = GetTickBox(DailyBonusRules::DAYS_IN_WEEK)) {
        today->EnableTodayGroup(true);
    }
}

void PopupDailyBonus::ShowFace(int die, int face) {
    Engine::GameObject* dieObject = m_spinnyDice[static_cast<std::size_t>(die)].Get();
    if (dieObject == nullptr) {
        return;
    }
    // One child per face, face 1 first.
    for (std::size_t i = 0; i < dieObject->ChildCount(); ++i) {
        dieObject->GetChild(i)->SetActive(static_cast<int>(i) == face - 1);
    }
}

void PopupDailyBonus::OnRollPressed() {
    if (m_rollDone || m_left) {
        return;
    }
    // Set at the press, not at the landing, so from here on the close button's handler does
    // nothing and the way out is to collect.
    m_rollDone = true;
    if (Engine::GameObject* close = m_closeButton.Get()) {
        close->SetActive(false);
    }
    if (Engine::Button* roll = m_rollButton.Get()) {
        roll->SetInteractable(false);
        roll->GetGameObject()->SetActive(false);
    }
    if (Engine::Button* collect = m_collectButton.Get()) {
        collect->GetGameObject()->SetActive(true);
    }
    if (Engine::Text* collect = m_collectText.Get()) {
        collect->SetText(Core::Localisation::TextManager::Get("DailyBonus.GoodLuck"));
    }
    PlaySound("DailyBonusStartSpin");
    const std::optional<DailyBonusRules::Roll> roll = DailyBonusRules::DrawDice(
        ProbabilitySets(GameSettings()), CoinAccount::Balance(), [] { return Engine::Random::Value(); });
    if (roll) {
        m_dice1Value = roll->die1;
        m_dice2Value = roll->die2;
    }
    // The total is written after this start, which works because Roll waits before it first reads
    // it. A day's bonus of 50 and a roll worth 200 make 250.
    StartRoutine(Roll());
    // Without probability sets the roll pays nothing.
    m_totalBonusScore = m_dailyBonus + (roll ? DailyBonusRules::RollTotal(*roll) : 0);
}

Engine::Routine PopupDailyBonus::Roll() {
    // The faces tumble until the dice land.
    double passed = 0.0;
    int step = 0;
    // Adds up the nominal waits, not measured time: 8 steps reach 0.64 and the ninth 0.72, so
    // there are 9 steps.
    while (passed < 0.7) {
        co_await Engine::WaitSeconds{0.08};
        passed += 0.08;
        ++step;
        // The first die runs down 6, 5, 4, 3, 2, 1 and starts again, while the second swaps
        // between 6 and 3, so neither shows the same face twice running.
        ShowFace(0, 1 + (step * 5) % 6);
        ShowFace(1, 1 + (step * 3 + 2) % 6);
        if (step == 6) {
            PlaySound("DailyBonusDiceSpin");
        }
    }
    ShowFace(0, m_dice1Value);
    ShowFace(1, m_dice2Value);
    co_await Engine::WaitSeconds{1.2};
    m_rewarded = true;
    using Core::Localisation::TextManager;
    if (const char* key = CelebrationKey(DailyBonusRules::Sequence({m_dice1Value, m_dice2Value}))) {
        PlaySound("DailyBonusTotUp2");
        if (Engine::Text* celebration = m_celebrationText.Get()) {
            celebration->SetText(TextManager::Get(key));
            celebration->GetGameObject()->SetActive(true);
        }
    }
    // The amount shown is the amount paid.
    if (Engine::Text* total = m_totalText.Get()) {
        total->SetText(std::to_string(m_totalBonusScore));
    }
    if (Engine::Text* collect = m_collectText.Get()) {
        collect->SetText(TextManager::Get("DailyBonus.Collect") + " " + std::to_string(m_totalBonusScore));
    }
    if (Engine::Button* collect = m_collectButton.Get()) {
        collect->SetInteractable(true);
    }
}

// Pays nothing itself: it reports, locks the button and lets LeaveSoon call Exit half a second
// later. The event splits the total, so 250 with a day's bonus of 50 is sent as amount 50 and
// bonus 200.
void PopupDailyBonus::OnCollectPressed() {
    if (!m_rewarded || m_collecting || m_left) {
        return;
    }
    m_collecting = true;
    Core::Analytics::Dispatcher::SendEvent(
        "daily_reward_collected",
        {{"amount", m_dailyBonus}, {"bonus", m_totalBonusScore - m_dailyBonus}, {"day", m_streakIndex}});
    PlaySound("DailyBonusCollectBonus");
    if (Engine::Button* collect = m_collectButton.Get()) {
        collect->SetInteractable(false);
    }
    StartRoutine(LeaveSoon());
}

Engine::Routine PopupDailyBonus::LeaveSoon() {
    co_await Engine::WaitSeconds{0.5};
    Exit();
}

void PopupDailyBonus::OnClosePressed() {
    if (m_rollDone) {
        return;
    }
    PlaySound("ButtonNegative");
    Exit();
}

void PopupDailyBonus::OnBackPressed() {
    // Only as the one popup open; while the dice roll it waits, once they have landed it collects.
    if (NumPopupsActive() != 1) {
        return;
    }
    if (!m_rollDone) {
        OnClosePressed();
    } else if (m_rewarded) {
        OnCollectPressed();
    }
}

void PopupDailyBonus::Exit() {
    if (m_left) {
        return;
    }
    // Set before the payout and the callback, so a second call from either cannot pay again.
    m_left = true;
    // Paid once, here, whichever way the popup is left.
    if (m_totalBonusScore > 0 && !CoinAccount::Record(m_totalBonusScore, PAYOUT_DESCRIPTION)) {
        Engine::Log::Warning("PopupDailyBonus: the ledger did not take the daily bonus");
    }
    // Sent at leaving, since only then is it settled whether the dice were rolled or the popup was
    // closed without them.
    Core::Analytics::Dispatcher::SendEvent(
        "daily_reward_displayed", {{"location", m_location == Locations::START_SCREEN ? "home" : "endless"},
                                   {"choice", m_rollDone ? "roll" : "closed"},
                                   {"day", m_streakIndex}});
    if (m_callback) {
        m_callback(0);
    }
    Close();
}
