#pragma once

#include "core/SingletonBehaviour.h"

#include <cstdint>

namespace Core {

// How the game is used: install time, boots and sessions (in total and for this version), the
// current session and the accumulated foreground time. Every figure is read from and written to the
// save store at once; the manager keeps nothing of its own.
class UseStatsManager : public Utils::SingletonBehaviour<UseStatsManager> {
public:
    static UseStatsManager* Instance() { return SingletonBehaviour::Instance(); }

    static int32_t GetNumberOfBoots();
    static int32_t GetNumberOfBootsThisVersion();
    static int32_t GetNumberOfSessions();
    static int32_t GetNumberOfSessionsThisVersion();
    static int64_t GetSessionStartTime();
    static int64_t GetTimeSinceSessionStartTime();
    static int64_t GetLastSessionFinishedTimeStamp();
    // The stored total plus the running session, ms.
    static int64_t GetAccumulativeSessionTime();
    static int64_t GetAccumulativeSessionTimeSeconds();
    static int64_t GetInstallTime();
    static int64_t GetTimeSinceInstallTime();
    // The install time as local calendar time (seconds since the epoch, for the date helpers).
    static int64_t DateTimeSinceInstall();
    static int32_t NumberOfDaysSinceInstall();
    static int32_t NumberOfDaysSinceInstallIgnoringTime();
    static void RecordANewPlay();
    static int32_t GetTotalNumberOfPlays();
    static int32_t GetInterstitialsWatched();
    static void AddInterstitialWatched();

    // Called by the save store before it writes the buckets for a move to the background.
    static void SaveDataForApplicationPause();
    // The back-end client saw a new application version: the this-version counters restart.
    static void ResetThisVersionCounters();

    // Whole days between two local times, with and without the time of day (epoch ms each).
    static int32_t WholeDaysBetween(int64_t fromMs, int64_t toMs);
    static int32_t CalendarDaysBetween(int64_t fromMs, int64_t toMs);

protected:
    void Init() override;
    void OnAppPause(bool paused) override;

private:
    // A return to the foreground: counted once, however many reports say so.
    void StartSession();

    bool m_sessionOpen = false;
};

} // namespace Core
