#pragma once

#include "core/BucketKeyTable.h"
#include "engagement/DailyBonusRules.h"
#include "engine/Time.h"
#include "engine/storage/KeyValueStore.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace TestSupport {

// Header only: the picture tool builds these too.

// The daily bonus switched on with those coins for the seven days, and a roll that always pays
// coins (a seven or less, and a double).
inline void SwitchOnDailyBonus(std::vector<int32_t> days) {
    auto settings = DorixGameSettingsManager::Instance()->GetGameSettings();
    settings->dailyBonusMasterSwitch = true;
    settings->dailyBonusArray = std::move(days);
    settings->dailyBonusAltDiceBonus = 250;
    auto set = std::make_shared<DorixServerObjects::DorixGameSettings::DailyBonusSet>();
    set->dice7orLess = 1.0f;
    set->doubleDice = 1.0f;
    settings->dailyBonusProbabilitySets =
        std::vector<Tarvo::ServerRecord<DorixServerObjects::DorixGameSettings::DailyBonusSet>>{set};
}

// The daily bonus on for the third day in a row, last played yesterday; the next check from the
// start screen offers the roll.
inline void OfferDailyRoll() {
    SwitchOnDailyBonus({10, 15, 20, 25, 30, 40, 50});
    Engine::KeyValueStore& store = Engine::KeyValueStore::Current();
    store.SetInt(SaveKeys::Plain::DAILY_BONUS_NUM_BOOTS, 3);
    store.SetInt(SaveKeys::Plain::DAILY_BONUS_NUM_CONTINUOUS_DAYS, 2);
    store.SetString(
        SaveKeys::Plain::DAILY_BONUS_PREVIOUS_PLAY_TIME,
        DailyBonusRules::EncodeStoredDate(DailyBonusRules::LocalMidnight(Engine::Time::EpochMillis()) -
                                          DailyBonusRules::REAL_DAY_MS / 2));
}

} // namespace TestSupport
