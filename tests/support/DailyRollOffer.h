#pragma once

#include "core/BucketKeyTable.h"
#include "engagement/DailyBonusRules.h"
#include "engine/Time.h"
#include "engine/storage/KeyValueStore.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace TestSupport {

// The daily bonus switched on for the third day in a row, last played yesterday, with the roll
// paying coins; the next check from the start screen offers it. Header only: the picture tool
// builds it too.
inline void OfferDailyRoll() {
    auto settings = DorixGameSettingsManager::Instance()->GetGameSettings();
    settings->dailyBonusMasterSwitch = true;
    settings->dailyBonusArray = std::vector<int32_t>{10, 15, 20, 25, 30, 40, 50};
    settings->dailyBonusAltDiceBonus = 250;
    auto set = std::make_shared<DorixServerObjects::DorixGameSettings::DailyBonusSet>();
    set->dice7orLess = 1.0f;
    set->doubleDice = 1.0f;
    settings->dailyBonusProbabilitySets =
        std::vector<Tarvo::ServerRecord<DorixServerObjects::DorixGameSettings::DailyBonusSet>>{set};
    Engine::KeyValueStore& store = Engine::KeyValueStore::Current();
    store.SetInt(SaveKeys::Plain::DAILY_BONUS_NUM_BOOTS, 3);
    store.SetInt(SaveKeys::Plain::DAILY_BONUS_NUM_CONTINUOUS_DAYS, 2);
    store.SetString(
        SaveKeys::Plain::DAILY_BONUS_PREVIOUS_PLAY_TIME,
        DailyBonusRules::EncodeStoredDate(DailyBonusRules::LocalMidnight(Engine::Time::EpochMillis()) -
                                          DailyBonusRules::REAL_DAY_MS / 2));
}

} // namespace TestSupport
