/*
 * Counts boots, sessions, plays and watched interstitials, and derives times and day counts from
 * stored epoch milliseconds. Init runs the launch steps in order: version reset, install time,
 * boot counters, first session. After that OnAppPause closes and reopens sessions, and
 * SaveDataForApplicationPause folds the running session into the stored total. The getters read
 * the save store afresh, and a missing entry reads as 0. Only the open-session flag lives in
 * memory.
 */
#include "monetisation/UseStatsManager.h"

#include "backend/Server.h"
#include "core/BucketKeyTable.h"
#include "core/Date.h"
#include "core/SaveDataManager.h"

#include <ctime>

namespace Core {

namespace {

using Save = Utils::SaveDataManager;
namespace Keys = SaveKeys::UseStats;

int64_t Now() {
    return Utils::Date::GetEpochTimeMills();
}

void AddOne(const char* key) {
    // A counter never written reads as 0, so the first call stores 1.
    Save::SetInt(key, Save::GetInt(key, 0) + 1);
}

// Local midnight of the day holding the time, in epoch seconds.
std::time_t LocalDayStart(int64_t ms) {
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    // The flag from localtime_r belongs to the original time of day; on a clock-change day
    // midnight may differ, so mktime is told to work it out.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

} // namespace

void UseStatsManager::Init() {
    // A new version's counters restart before this boot is counted.
    if (Tarvo::Server::IsInitialized()) {
        if (Tarvo::Server* server = Tarvo::Server::Instance(); server != nullptr && server->IsNewVersion()) {
            ResetThisVersionCounters();
        }
    }
    // 0 stands for not yet recorded, so later boots leave the first time in place.
    if (Save::GetLong(Keys::STATS_INSTALL_TIME, 0) == 0) {
        Save::SetLong(Keys::STATS_INSTALL_TIME, Now());
    }
    AddOne(Keys::STATS_BOOT_COUNT);
    AddOne(Keys::STATS_BOOT_COUNT_THIS_VERSION);
    // The launch's "not paused" report comes before the main scene exists, so the manager opens the
    // first session itself; otherwise the live total would count from the previous run's start.
    StartSession();
}

void UseStatsManager::StartSession() {
    // A not-paused report right after launch finds the session Init opened, so the launch counts
    // as 1 session and keeps its start time.
    if (m_sessionOpen) {
        return;
    }
    m_sessionOpen = true;
    AddOne(Keys::STATS_SESSION_COUNT);
    AddOne(Keys::STATS_SESSION_COUNT_THIS_VERSION);
    Save::SetLong(Keys::STATS_SESSION_START_TIME, Now());
}

void UseStatsManager::OnAppPause(bool paused) {
    SingletonBehaviour::OnAppPause(paused);
    if (paused) {
        // Closing writes no figure; it only lets the next not-paused report open a session with a
        // new start time.
        m_sessionOpen = false;
    } else {
        StartSession();
    }
}

void UseStatsManager::SaveDataForApplicationPause() {
    // With 60000 stored and a session running for 30000, 90000 is written. The start time stays,
    // so a new session must open before the next sum, or the same 30000 would count again.
    const int64_t total = GetAccumulativeSessionTime();
    Save::SetLong(Keys::STATS_SESSION_FINISHED_TIME_STAMP, Now());
    Save::SetLong(Keys::ACCUMULATIVE_SESSION_TIME, total);
}

void UseStatsManager::ResetThisVersionCounters() {
    Save::SetInt(Keys::STATS_BOOT_COUNT_THIS_VERSION, 0);
    Save::SetInt(Keys::STATS_SESSION_COUNT_THIS_VERSION, 0);
}

int32_t UseStatsManager::GetNumberOfBoots() {
    return Save::GetInt(Keys::STATS_BOOT_COUNT, 0);
}

int32_t UseStatsManager::GetNumberOfBootsThisVersion() {
    return Save::GetInt(Keys::STATS_BOOT_COUNT_THIS_VERSION, 0);
}

int32_t UseStatsManager::GetNumberOfSessions() {
    return Save::GetInt(Keys::STATS_SESSION_COUNT, 0);
}

int32_t UseStatsManager::GetNumberOfSessionsThisVersion() {
    return Save::GetInt(Keys::STATS_SESSION_COUNT_THIS_VERSION, 0);
}

int64_t UseStatsManager::GetSessionStartTime() {
    return Save::GetLong(Keys::STATS_SESSION_START_TIME, 0);
}

int64_t UseStatsManager::GetTimeSinceSessionStartTime() {
    return Now() - GetSessionStartTime();
}

int64_t UseStatsManager::GetLastSessionFinishedTimeStamp() {
    return Save::GetLong(Keys::STATS_SESSION_FINISHED_TIME_STAMP, 0);
}

int64_t UseStatsManager::GetAccumulativeSessionTime() {
    return Save::GetLong(Keys::ACCUMULATIVE_SESSION_TIME, 0) + GetTimeSinceSessionStartTime();
}

int64_t UseStatsManager::GetAccumulativeSessionTimeSeconds() {
    return GetAccumulativeSessionTime() / 1000;
}

int64_t UseStatsManager::GetInstallTime() {
    return Save::GetLong(Keys::STATS_INSTALL_TIME, 0);
}

int64_t UseStatsManager::GetTimeSinceInstallTime() {
    return Now() - GetInstallTime();
}

int64_t UseStatsManager::DateTimeSinceInstall() {
    return GetInstallTime() / 1000;
}

int32_t UseStatsManager::WholeDaysBetween(int64_t fromMs, int64_t toMs) {
    // The division drops a part day: 23:00 to 01:00 the next day is 7200000 ms and gives 0, where
    // CalendarDaysBetween gives 1.
    return static_cast<int32_t>((toMs - fromMs) / 86400000);
}

int32_t UseStatsManager::CalendarDaysBetween(int64_t fromMs, int64_t toMs) {
    // Rounded, so that a day of 23 or 25 hours across a clock change still counts as one.
    const double seconds = std::difftime(LocalDayStart(toMs), LocalDayStart(fromMs));
    // A 23-hour day is 82800 s: plus 43200 makes 126000, which divides to 1.46 and is cut to 1.
    // The cast cuts towards zero, so negative spans subtract the half day instead.
    return static_cast<int32_t>(seconds >= 0 ? (seconds + 43200) / 86400 : (seconds - 43200) / 86400);
}

int32_t UseStatsManager::NumberOfDaysSinceInstall() {
    return WholeDaysBetween(GetInstallTime(), Now());
}

int32_t UseStatsManager::NumberOfDaysSinceInstallIgnoringTime() {
    return CalendarDaysBetween(GetInstallTime(), Now());
}

void UseStatsManager::RecordANewPlay() {
    AddOne(Keys::TOTAL_NUMBER_OF_PLAYS);
}

int32_t UseStatsManager::GetTotalNumberOfPlays() {
    return Save::GetInt(Keys::TOTAL_NUMBER_OF_PLAYS, 0);
}

int32_t UseStatsManager::GetInterstitialsWatched() {
    return Save::GetInt(Keys::INTERSTITIALS_WATCHED, 0);
}

void UseStatsManager::AddInterstitialWatched() {
    AddOne(Keys::INTERSTITIALS_WATCHED);
}

} // namespace Core
