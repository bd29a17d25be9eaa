/*
 * Callers report that something happened, or that a play period began or ended, and the class
 * decides whether an event is due. Everything is static and works on one shared State, so there is
 * nothing to create or own. Begin and End must be called in turn; the other reports stand alone.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Tarvo {

// One-off acquisition milestones of the form "Y within X ms" (sessions, play time, ads watched, ad
// clicks), configured by the settings document. Each is sent once per (Y, X) pair, across runs.
class AnalyticUAEvents {
public:
    // Added to the id, the suffixes keep period starts and ends under separate save sub-keys.
    static constexpr const char* SUFFIX_BEGIN = "Begin";
    static constexpr const char* SUFFIX_END = "End";
    // An id is at once the event name template, the save key of the sent flag and the key to its
    // rule. Changing its text makes the flags and lists already saved unreachable.
    static constexpr const char* EVENT_YSESSIONINXHOURS_ID = "_Y_SessionsIn_X_Milliseconds";
    static constexpr const char* EVENT_YTIMESPENTINXHOURS_ID = "_Y_TimeSpentIn_X_Milliseconds";
    static constexpr const char* EVENT_YADSWATCHEDINXHOURS_ID = "_Y_AdsWatchedIn_X_Milliseconds";
    static constexpr const char* EVENT_YINTERADSWATCHEDINXHOURS_ID = "_Y_InterAdsWatchedIn_X_Milliseconds";
    static constexpr const char* EVENT_YREWARDADSWATCHEDINXHOURS_ID = "_Y_RewardAdsWatchedIn_X_Milliseconds";
    static constexpr const char* EVENT_YPLAYABLEADSWATCHEDINXHOURS_ID =
        "_Y_PlayableAdsWatchedIn_X_Milliseconds";
    static constexpr const char* EVENT_YADSCLICKEDINXHOURS_ID = "_Y_AdsClickedIn_X_Milliseconds";

    // Y is a number of events, or milliseconds of play for the time milestone. X is the window in
    // milliseconds; as int32_t it reaches 2147483647, a little under 25 days.
    struct Rule {
        int32_t Y = 0;
        int32_t X = 0;
    };
    using Stamps = std::optional<std::vector<int64_t>>;

    static void TryToSendEventYSessionsInXHours();
    static void BeginYTimeSpentInXHours();
    static void EndYTimeSpentInXHours();
    static void TryToSendEventYAdsWatchedInXHours();
    static void TryToSendEventYInterAdsWatchedInXHours();
    static void TryToSendEventYRewardAdsWatchedInXHours();
    static void TryToSendEventYPlayableAdsWatchedInXHours();
    static void TryToSendEventYAdsClickedInXHours();

    // "_Y_SessionsIn_X_Milliseconds" with 3 and 86400000 is "3SessionsIn86400000Milliseconds".
    static std::string EventName(const std::string& id, int32_t Y, int32_t X);

    AnalyticUAEvents() = delete;

private:
    static void SendEventGenericCount(Stamps& list, const Rule& rule, const char* id);
    static void SendEventGenericPeriodStart(Stamps& starts, const Rule& rule, const char* id);
    static void SendEventGenericPeriodStop(Stamps& starts, Stamps& ends, const Rule& rule, const char* id);
    static void AnalyzeTimeStamps(std::vector<int64_t>& list, const Rule& rule, const char* id, int64_t now);
    static void AnalyzeTimePeriods(std::vector<int64_t>& starts, std::vector<int64_t>& ends, const Rule& rule,
                                   const char* id, int64_t now);
    static bool IsThereEnoughTimeStampsInTimeWindow(const std::vector<int64_t>& list, size_t i,
                                                    const Rule& rule);
    static bool IsThereEnoughTimeAccumulatedInTimeWindow(const std::vector<int64_t>& starts,
                                                         const std::vector<int64_t>& ends, size_t i,
                                                         const Rule& rule, size_t& used);
    static void SendEvent(const char* id, const Rule& rule);
    static std::vector<int64_t> LoadList(const std::string& subKey);
    static void SaveList(const std::string& subKey, const std::vector<int64_t>& list);
    // True when the id was sent (now or in an earlier run): the caller stops.
    static bool AlreadySent(const char* id, const Rule& rule);
    static std::optional<Rule> ReadRule(const char* id);

    struct State {
        // Holds ids without their numbers: once an id is in, its milestone stays quiet until the
        // state is reset, even if the rule changes.
        std::set<std::string> eventSent;
        // Null until first loaded from the save data, which is not the same as loaded and empty.
        Stamps sessions, adsWatched, interAdsWatched, rewardAdsWatched, playableAdsWatched, adsClicked;
        // Entry k of one list belongs to entry k of the other.
        Stamps timeSpentStart, timeSpentEnd;
    };
    static State& S();
};

} // namespace Tarvo
