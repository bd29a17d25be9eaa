/*
 * Counts sessions, ad views and clicks, adds up play time, and sends an analytics event when
 * enough of it falls inside a time window. A public call first checks the ids already sent in this
 * run, then reads the rule from the settings and passes the matching list on. The list is loaded
 * on first use and gets the current time. A count call or the end of a play period then looks for
 * a full window, sends and flags the event, drops used or stale entries and saves the rest.
 */
#include "monetisation/TarvoAnalyticUAEvents.h"

#include "backend/JSON.h"
#include "core/BucketKeyTable.h"
#include "core/Date.h"
#include "core/SaveDataManager.h"
#include "core/SingletonRegistry.h"
#include "monetisation/Dispatcher.h"
#include "settings/GameSettingsManager.h"

#include <algorithm>

namespace Tarvo {

namespace {

using Save = Core::Utils::SaveDataManager;
using UASettings = TarvoObjects::GameSettings::UserAdquisitionsEventsSettings;

constexpr const char* STAMPS_KEY = SaveKeys::AnalyticsUAEvents::ANALYTICS_UA_EVENTS_TIME_STAMPS;

// Save sub-key for one rule, such as "3_86400000" for Y 3 and X 86400000. New numbers in the
// settings give a new key, so an older sent flag does not cover them.
std::string PairKey(int32_t Y, int32_t X) {
    return std::to_string(Y) + "_" + std::to_string(X);
}

// The result points into settings and lives no longer than they do. An unknown id gives null,
// which ReadRule treats as no rule.
const ServerRecord<UASettings::UserAdquisitionEventData>* RuleRecord(const UASettings& settings,
                                                                     std::string_view id) {
    using S = AnalyticUAEvents;
    if (id == S::EVENT_YSESSIONINXHOURS_ID)
        return &settings.YSessionsInXMilliseconds;
    if (id == S::EVENT_YTIMESPENTINXHOURS_ID)
        return &settings.YTimeSpentInXMilliseconds;
    if (id == S::EVENT_YADSWATCHEDINXHOURS_ID)
        return &settings.YAdsWatchedInXMilliseconds;
    if (id == S::EVENT_YINTERADSWATCHEDINXHOURS_ID)
        return &settings.YInterAdsWatchedInXMilliseconds;
    if (id == S::EVENT_YREWARDADSWATCHEDINXHOURS_ID)
        return &settings.YRewardAdsWatchedInXMilliseconds;
    if (id == S::EVENT_YPLAYABLEADSWATCHEDINXHOURS_ID)
        return &settings.YPlayableAdsWatchedInXMilliseconds;
    if (id == S::EVENT_YADSCLICKEDINXHOURS_ID)
        return &settings.YAdsClickedInXMilliseconds;
    return nullptr;
}

void ReplaceAll(std::string& text, std::string_view what, const std::string& with) {
    // The search goes on behind the inserted text, so that text is not searched again.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
}

} // namespace

AnalyticUAEvents::State& AnalyticUAEvents::S() {
    // The object is made once and reset in place, so the captured pointer stays valid.
    static State* state = [] {
        auto* s = new State();
        // Each run (and each test world) loads the lists again.
        Core::Utils::SingletonRegistry::Register([s] { *s = State{}; });
        return s;
    }();
    return *state;
}

std::optional<AnalyticUAEvents::Rule> AnalyticUAEvents::ReadRule(const char* id) {
    if (!GameSettingsManager::IsInitialized()) {
        return std::nullopt;
    }
    GameSettingsManager* manager = GameSettingsManager::Instance();
    if (manager == nullptr || !manager->GetGameSettings() ||
        !manager->GetGameSettings()->userAdquisitionEventsSettings) {
        return std::nullopt;
    }
    const auto* record = RuleRecord(*manager->GetGameSettings()->userAdquisitionEventsSettings, id);
    // Zero or negative numbers switch a milestone off: its calls then record nothing and send
    // nothing.
    if (record == nullptr || !*record || (*record)->Y <= 0 || (*record)->X <= 0) {
        return std::nullopt;
    }
    return Rule{(*record)->Y, (*record)->X};
}

std::string AnalyticUAEvents::EventName(const std::string& id, int32_t Y, int32_t X) {
    std::string name = id;
    ReplaceAll(name, "_Y_", std::to_string(Y));
    ReplaceAll(name, "_X_", std::to_string(X));
    return name;
}

std::vector<int64_t> AnalyticUAEvents::LoadList(const std::string& subKey) {
    std::vector<int64_t> list;
    const std::string text = Save::GetString(STAMPS_KEY, subKey, "");
    if (text.empty()) {
        return list;
    }
    bool success = false;
    const JsonValue decoded = JSON::JsonDecode(text, success);
    // Text that does not decode, or is not a list, gives an empty list, so counting starts afresh.
    if (const JsonList* items = success ? decoded.AsList() : nullptr) {
        list.reserve(items->Size());
        for (const JsonValue& item : *items) {
            list.push_back(item.AsLong());
        }
    }
    return list;
}

void AnalyticUAEvents::SaveList(const std::string& subKey, const std::vector<int64_t>& list) {
    JsonList items;
    items.Reserve(list.size());
    for (int64_t stamp : list) {
        items.Push(stamp);
    }
    Save::SetString(STAMPS_KEY, subKey, JSON::JsonEncode(JsonValue(std::move(items))).value_or("[]"));
}

bool AnalyticUAEvents::AlreadySent(const char* id, const Rule& rule) {
    // The flag lives under the id, with the pair as sub-key. Copying it into eventSent lets later
    // calls stop before they read the settings or the save data.
    if (Save::GetBool(id, PairKey(rule.Y, rule.X), false)) {
        S().eventSent.insert(id);
        return true;
    }
    return false;
}

void AnalyticUAEvents::SendEvent(const char* id, const Rule& rule) {
    // Flagged before it is sent, so a milestone can never go twice.
    Save::SetBool(id, PairKey(rule.Y, rule.X), true);
    S().eventSent.insert(id);
    Core::Analytics::Dispatcher::SendEvent(EventName(id, rule.Y, rule.X));
}

// Stamps are appended as they happen, so the Y-th one from i decides. With Y 3, X 1000 and stamps
// 0, 400 and 900, last is 2 for i 0, and 900 - 0 is within 1000. A gap of exactly X still counts.
bool AnalyticUAEvents::IsThereEnoughTimeStampsInTimeWindow(const std::vector<int64_t>& list, size_t i,
                                                           const Rule& rule) {
    if (rule.Y <= 1) {
        return true;
    }
    const size_t last = i + static_cast<size_t>(rule.Y) - 1;
    // The size test comes first because it guards the read of list[last].
    return last < list.size() && list[last] - list[i] <= rule.X;
}

void AnalyticUAEvents::AnalyzeTimeStamps(std::vector<int64_t>& list, const Rule& rule, const char* id,
                                         int64_t now) {
    // Entries are only marked during the search and erased afterwards, so the indexes stay true
    // while the loop runs.
    std::vector<bool> remove(list.size(), false);
    size_t i = 0;
    while (i < list.size()) {
        if (IsThereEnoughTimeStampsInTimeWindow(list, i, rule)) {
            SendEvent(id, rule);
            for (size_t k = i; k < std::min(list.size(), i + static_cast<size_t>(rule.Y)); ++k) {
                remove[k] = true;
            }
            i += static_cast<size_t>(rule.Y) + 1;
        } else {
            // A stamp older than X can no longer share a window with a later event. With X 1000
            // and now 2500, a stamp of 1400 goes and one of 1500 stays.
            if (now - list[i] > rule.X) {
                remove[i] = true;
            }
            ++i;
        }
    }
    // Erasing from the back leaves the indexes of the entries still to be checked unchanged.
    for (size_t k = list.size(); k-- > 0;) {
        if (remove[k]) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(k));
        }
    }
}

void AnalyticUAEvents::SendEventGenericCount(Stamps& list, const Rule& rule, const char* id) {
    // A null list means not loaded yet. The saved flag is read only then; if it is set, the list
    // stays null and eventSent stops the later calls.
    if (!list) {
        if (AlreadySent(id, rule)) {
            return;
        }
        list = LoadList(id);
    }
    const int64_t now = Core::Utils::Date::GetEpochTimeMills();
    list->push_back(now);
    AnalyzeTimeStamps(*list, rule, id, now);
    // Saved after the search, so used and stale stamps do not come back in the next run.
    SaveList(id, *list);
}

// Adds up whole periods from i on while each begins within X of the first; a period may end
// outside the window. With Y 500, X 1000, starts 0 and 600 and ends 300 and 900, the sum goes 300,
// 600 and used becomes 2. used is written only on success, and ends must be at least as long as
// starts.
bool AnalyticUAEvents::IsThereEnoughTimeAccumulatedInTimeWindow(const std::vector<int64_t>& starts,
                                                                const std::vector<int64_t>& ends, size_t i,
                                                                const Rule& rule, size_t& used) {
    int64_t sum = 0;
    for (size_t k = i; k < starts.size() && starts[k] - starts[i] <= rule.X; ++k) {
        sum += ends[k] - starts[k];
        if (sum >= rule.Y) {
            used = k - i + 1;
            return true;
        }
    }
    return false;
}

void AnalyticUAEvents::AnalyzeTimePeriods(std::vector<int64_t>& starts, std::vector<int64_t>& ends,
                                          const Rule& rule, const char* id, int64_t now) {
    std::vector<bool> remove(starts.size(), false);
    size_t i = 0;
    while (i < starts.size()) {
        size_t used = 0;
        if (IsThereEnoughTimeAccumulatedInTimeWindow(starts, ends, i, rule, used)) {
            SendEvent(id, rule);
            for (size_t k = i; k < i + used; ++k) {
                remove[k] = true;
            }
            i += used + 1;
        } else {
            if (now - starts[i] > rule.X) {
                remove[i] = true;
            }
            ++i;
        }
    }
    for (size_t k = starts.size(); k-- > 0;) {
        // Both lists lose the same index, or the periods after it would be paired with the wrong
        // ends.
        if (remove[k]) {
            starts.erase(starts.begin() + static_cast<std::ptrdiff_t>(k));
            ends.erase(ends.begin() + static_cast<std::ptrdiff_t>(k));
        }
    }
}

void AnalyticUAEvents::SendEventGenericPeriodStart(Stamps& starts, const Rule& rule, const char* id) {
    if (!starts) {
        if (AlreadySent(id, rule)) {
            return;
        }
        starts = LoadList(std::string(id) + SUFFIX_BEGIN);
    }
    // The start stays in memory until a stop saves both lists.
    starts->push_back(Core::Utils::Date::GetEpochTimeMills());
}

void AnalyticUAEvents::SendEventGenericPeriodStop(Stamps& starts, Stamps& ends, const Rule& rule,
                                                  const char* id) {
    if (!ends) {
        ends = LoadList(std::string(id) + SUFFIX_END);
    }
    if (!starts) {
        starts = LoadList(std::string(id) + SUFFIX_BEGIN);
    }
    const int64_t now = Core::Utils::Date::GetEpochTimeMills();
    ends->push_back(now);
    // Starts and ends belong together by index. A stop without a start gives sizes 0 and 1: the
    // pairing is lost, so both lists are cleared.
    if (starts->size() == ends->size()) {
        AnalyzeTimePeriods(*starts, *ends, rule, id, now);
    } else {
        starts->clear();
        ends->clear();
    }
    SaveList(std::string(id) + SUFFIX_BEGIN, *starts);
    SaveList(std::string(id) + SUFFIX_END, *ends);
}

// Builds one count method. Id picks the rule, the event name and the save keys. Member must be a
// list that no other id uses, or two milestones would mix their stamps.
#define DORIX_UA_COUNT(Method, Id, Member)                                                                   \
    void AnalyticUAEvents::Method() {                                                                        \
        if (S().eventSent.count(Id) != 0) {                                                                  \
            return;                                                                                          \
        }                                                                                                    \
        if (const std::optional<Rule> rule = ReadRule(Id)) {                                                 \
            SendEventGenericCount(S().Member, *rule, Id);                                                    \
        }                                                                                                    \
    }

DORIX_UA_COUNT(TryToSendEventYSessionsInXHours, EVENT_YSESSIONINXHOURS_ID, sessions)
DORIX_UA_COUNT(TryToSendEventYAdsWatchedInXHours, EVENT_YADSWATCHEDINXHOURS_ID, adsWatched)
DORIX_UA_COUNT(TryToSendEventYInterAdsWatchedInXHours, EVENT_YINTERADSWATCHEDINXHOURS_ID, interAdsWatched)
DORIX_UA_COUNT(TryToSendEventYRewardAdsWatchedInXHours, EVENT_YREWARDADSWATCHEDINXHOURS_ID, rewardAdsWatched)
DORIX_UA_COUNT(TryToSendEventYPlayableAdsWatchedInXHours, EVENT_YPLAYABLEADSWATCHEDINXHOURS_ID,
               playableAdsWatched)
DORIX_UA_COUNT(TryToSendEventYAdsClickedInXHours, EVENT_YADSCLICKEDINXHOURS_ID, adsClicked)
#undef DORIX_UA_COUNT

void AnalyticUAEvents::BeginYTimeSpentInXHours() {
    if (S().eventSent.count(EVENT_YTIMESPENTINXHOURS_ID) != 0) {
        return;
    }
    if (const std::optional<Rule> rule = ReadRule(EVENT_YTIMESPENTINXHOURS_ID)) {
        SendEventGenericPeriodStart(S().timeSpentStart, *rule, EVENT_YTIMESPENTINXHOURS_ID);
    }
}

// Counterpart of BeginYTimeSpentInXHours. Two begins in a row before an end leave the lists with
// different lengths, and the collected time is dropped.
void AnalyticUAEvents::EndYTimeSpentInXHours() {
    if (S().eventSent.count(EVENT_YTIMESPENTINXHOURS_ID) != 0) {
        return;
    }
    if (const std::optional<Rule> rule = ReadRule(EVENT_YTIMESPENTINXHOURS_ID)) {
        SendEventGenericPeriodStop(S().timeSpentStart, S().timeSpentEnd, *rule, EVENT_YTIMESPENTINXHOURS_ID);
    }
}

} // namespace Tarvo
