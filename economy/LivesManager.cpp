/*
 * Keeps the number of lives, the refill clock and the difficulty in memory and saves them as they
 * change. Taking a life below the maximum starts a routine that checks the clock about once a
 * second and adds a life for each whole period passed, until the maximum stops it. The clock is a
 * saved wall time, so Init can restore it and start the same routine, which then credits time
 * spent away. Quitting during a level takes a life and sets a flag that the next Init consumes.
 */
#include "economy/LivesManager.h"

#include "core/Date.h"
#include "core/LocalPushNotification.h"
#include "core/SaveDataManager.h"
#include "engine/NextFrame.h"
#include "engine/WaitRealSeconds.h"
#include "gameplay/LevelManager.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "shell/DorixGeneralEvents.h"
#include "shell/TextManager.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace {
using Core::Utils::SaveDataManager;
using DorixServerObjects::LivesSettings;

std::int64_t Now() {
    return Core::Utils::Date::GetEpochTimeMills();
}

// The values of the shipped settings, for the first frames of a first run.
std::shared_ptr<const LivesSettings> BuiltInSettings() {
    static const std::shared_ptr<const LivesSettings> settings = [] {
        auto built = std::make_shared<LivesSettings>();
        built->enabled = true;
        built->videoForLivesEnabled = true;
        // Milliseconds, as it is compared with the epoch clock: 20 minutes for each life.
        built->replenishTime = 1200000;
        built->maxReplenishLives = 5;
        built->startingLives = 5;
        built->difficultyCap = 3;
        built->difficultyMultiplierL = 0.1f;
        built->difficultyMultiplierSix = 0.1f;
        built->difficultyMultiplierZero = -0.1f;
        return built;
    }();
    return settings;
}
} // namespace

std::shared_ptr<const LivesSettings> LivesManager::GetLivesSettings() {
    if (DorixGameSettingsManager* manager = DorixGameSettingsManager::Instance()) {
        if (auto settings = manager->GetGameSettings(); settings && settings->livesSettings) {
            return settings->livesSettings;
        }
    }
    return BuiltInSettings();
}

void LivesManager::Init() {
    const auto settings = GetLivesSettings();
    m_lives = SaveDataManager::GetInt(NUM_LIVES, settings->startingLives);
    m_difficulty = SaveDataManager::GetInt(DIFFICULTY, 0);
    const std::int64_t now = Now();
    const std::string stored = SaveDataManager::GetString(LAST_REPLINSIH_TIME, std::to_string(now));
    std::int64_t parsed = 0;
    // The number must fill the whole text: 12x stops early at the x and counts as damaged.
    const auto [end, error] = std::from_chars(stored.data(), stored.data() + stored.size(), parsed);
    // A damaged clock reads as now: reading it as 0 would refill every life at once.
    m_lastReplenishTime = (error == std::errc() && end == stored.data() + stored.size()) ? parsed : now;
    SaveClock();
    // Quitting during an adventure level already took the life that leaving it owes.
    if (SaveDataManager::GetBool(SaveKeys::Unregistered::LIFE_TAKEN_ON_QUIT, false)) {
        SaveDataManager::SetBool(SaveKeys::Unregistered::LIFE_TAKEN_ON_QUIT, false);
        SaveDataManager::SetInt(SaveKeys::Start::DEDUCT_LIFE_ON_BOOT, 0);
    }
    if (m_lives < settings->maxReplenishLives) {
        StartReplenishing();
    }
}

// Can be zero or negative, when the period is over but the routine has not run yet, or when lives
// are full and the clock is old.
std::int64_t LivesManager::GetTimeMillUntilNextLife() const {
    return m_lastReplenishTime + GetLivesSettings()->replenishTime - Now();
}

void LivesManager::StartReplenishing() {
    if (!m_replenishLifeCoroutine.IsRunning()) {
        m_replenishLifeCoroutine = StartRoutine(ReplenishLives());
    }
}

Engine::Routine LivesManager::ReplenishLives() {
    // The wait keeps refills and their events out of the Init or DeductLife call that started the
    // routine.
    co_await Engine::NextFrame{};
    // Read once, so a new settings document reaches this loop only when it is started again.
    const auto settings = GetLivesSettings();
    // A period of zero or less turns refilling off instead of dividing by it.
    while (m_lives < settings->maxReplenishLives && settings->replenishTime > 0) {
        const std::int64_t now = Now();
        const std::int64_t elapsed = now - m_lastReplenishTime;
        if (elapsed > settings->replenishTime) {
            // Whole periods only: 3,000,000 ms at 1,200,000 a life gives 2, so 1 life becomes 3.
            // The sum is capped in 64 bits before the cast, because a very long absence could
            // exceed an int.
            const std::int64_t gained = elapsed / settings->replenishTime;
            m_lives = static_cast<int>(std::min<std::int64_t>(settings->maxReplenishLives, m_lives + gained));
            if (m_lives >= settings->maxReplenishLives) {
                CancelLifeReplishNotification();
            }
            m_lastReplenishTime = now;
            SaveClock();
            SaveDataManager::SetInt(NUM_LIVES, m_lives);
            Dorix::GeneralEvents::SendLifeReplenishedEvent();
        }
        co_await Engine::WaitRealSeconds{1.0};
    }
}

// Added lives may exceed the refill maximum; a running refill loop then ends at its next check.
void LivesManager::AddLife(int count) {
    m_lives += count;
    SaveDataManager::SetInt(NUM_LIVES, m_lives);
    Dorix::GeneralEvents::SendLifeReplenishedEvent();
    if (m_lives >= GetLivesSettings()->maxReplenishLives) {
        m_lastReplenishTime = Now();
        SaveClock();
    }
}

void LivesManager::DeductLife() {
    const auto settings = GetLivesSettings();
    // The clock starts when the lives leave the maximum, so time spent full is not counted.
    if (m_lives >= settings->maxReplenishLives) {
        m_lastReplenishTime = Now();
        SaveClock();
    }
    m_lives -= 1;
    // The floor mirrors the ceiling in IncreaseDifficulty: with a cap of 3 the value moves between
    // -3 and 3.
    m_difficulty = std::max(m_difficulty - 1, -settings->difficultyCap);
    SaveDataManager::SetInt(NUM_LIVES, m_lives);
    SaveDataManager::SetInt(DIFFICULTY, m_difficulty);
    if (m_lives == 0) {
        ScheduleLivesFullNotification(*settings);
    }
    if (m_lives < settings->maxReplenishLives) {
        StartReplenishing();
    }
}

void LivesManager::IncreaseDifficulty() {
    m_difficulty = std::min(m_difficulty + 1, GetLivesSettings()->difficultyCap);
    SaveDataManager::SetInt(DIFFICULTY, m_difficulty);
}

void LivesManager::ScheduleLivesFullNotification(const LivesSettings& settings) {
    // Any earlier notification is cancelled first, since only one id is remembered. The delay is a
    // full refill from zero: 1,200,000 ms times 5 lives is 6,000,000 ms, or 100 minutes.
    CancelLifeReplishNotification();
    m_notifIDAndroid = Core::LocalPushNotification::SendLocalPushNotification(
        settings.replenishTime * settings.maxReplenishLives, Core::Localisation::TextManager::Get(PUSH_TITLE),
        Core::Localisation::TextManager::Get(PUSH_MESSAGE), LOCAL_NOTIF_CANCEL_KEY_IOS);
}

void LivesManager::CancelLifeReplishNotification() {
    // A negative id means that no notification is held, so repeated calls do nothing.
    if (m_notifIDAndroid >= 0) {
        Core::LocalPushNotification::CancelLocalNotification(LOCAL_NOTIF_CANCEL_KEY_IOS, m_notifIDAndroid);
        m_notifIDAndroid = -1;
    }
}

void LivesManager::SaveClock() {
    SaveDataManager::SetString(LAST_REPLINSIH_TIME, std::to_string(m_lastReplenishTime));
}

void LivesManager::OnAppQuit() {
    // Handled here rather than by the singleton base, whose quitting flag stays unset.
    LevelManager* levels = LevelManager::Instance();
    // With no level in progress or no lives left there is nothing to take.
    if (levels == nullptr || levels->GetLevelNumber() < 0 || m_lives <= 0) {
        return;
    }
    DeductLife();
    // The pending loss the gameplay screen records for the same departure is this one.
    SaveDataManager::SetBool(SaveKeys::Unregistered::LIFE_TAKEN_ON_QUIT, true);
    // Comes last so that the save includes the lives, the clock and the flag set above.
    SaveDataManager::SaveBucketData();
}
