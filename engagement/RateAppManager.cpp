/*
 * Decides when to ask for a rating and keeps the player's answers in a small state file. Init
 * loads the file, counts this session and waits for the game settings; their arrival registers
 * interests with the menu observer, whose reports come in through Notify. Once each trigger group
 * has reported, Notify sends the prompt event. The two setters record the player's choice and save
 * at once, so the file keeps up with the fields in memory.
 */
#include "engagement/RateAppManager.h"

#include "backend/JSON.h"
#include "backend/JsonValue.h"
#include "backend/TarvoEvents.h"
#include "core/FileUtils.h"
#include "engine/Log.h"
#include "engine/net/UrlOpener.h"
#include "settings/GameSettings.h"
#include "settings/GameSettingsManager.h"

#include <string>

namespace {

// Null until the settings manager exists and holds settings. The pointer is borrowed, so callers
// use it at once and do not keep it.
const TarvoObjects::GameSettings* Settings() {
    const Tarvo::GameSettingsManager* manager =
        Tarvo::GameSettingsManager::IsInitialized() ? Tarvo::GameSettingsManager::Instance() : nullptr;
    return manager != nullptr ? manager->GetGameSettings().get() : nullptr;
}

} // namespace

void RateAppManager::Init() {
    // Reading comes first: writing before it would replace the stored count with the default. A
    // stored 4 becomes 5 here, in the file as well as in the trigger.
    ReadStateFile();
    ++m_sessionsSinceRatingNotNow;
    WriteStateFile();
    if (MenuObserver* observer = MenuObserver::Instance()) {
        observer->FireTrigger(MenuObserver::Triggers::SESSIONS_SINCE_RATING_NOT_NOW,
                              static_cast<float>(m_sessionsSinceRatingNotNow));
    }
    Tarvo::Utils::TarvoEvents::GameSettingsUpdated.Subscribe<&RateAppManager::HandleGameSettingsUpdated>(
        this);
}

void RateAppManager::OnDestroyed() {
    Tarvo::Utils::TarvoEvents::GameSettingsUpdated.Unsubscribe<&RateAppManager::HandleGameSettingsUpdated>(
        this);
    // The menu observer may already be gone at teardown, in which case there is nothing to remove.
    if (MenuObserver* observer = MenuObserver::IfExists()) {
        observer->RemoveObserver(this);
    }
    SingletonBehaviour::OnDestroyed();
}

// Each key is checked on its own: one that is missing or of the wrong type keeps its default while
// the others still load. A missing file leaves all defaults and is not logged.
void RateAppManager::ReadStateFile() {
    const std::optional<std::string> text = Utils::FileUtils::ReadTextFile(std::string(SAVE_FILE));
    if (!text) {
        return;
    }
    bool decoded = false;
    const JsonValue state = JSON::JsonDecode(std::string_view(*text), decoded);
    if (!decoded || !state.IsTable()) {
        // The defaults stand and the file is written anew.
        Engine::Log::Warning("RateAppManager: the rating state file is not a JSON object; starting afresh");
        return;
    }
    if (const JsonValue* reviewed = state.Find(APP_REVIEWED); reviewed != nullptr && reviewed->IsBool()) {
        m_appReviewed = reviewed->AsBool();
    }
    if (const JsonValue* positive = state.Find(APP_RATED_POSITIVE);
        positive != nullptr && positive->IsBool()) {
        m_appRatedPositiveNotNow = positive->AsBool();
    }
    if (const JsonValue* sessions = state.Find(SESSIONS_SINCE_RATING_NOT_NOW);
        sessions != nullptr && sessions->IsNumber()) {
        m_sessionsSinceRatingNotNow = sessions->AsInt(DEFAULT_SESSIONS_SINCE_NOT_NOW);
    }
}

// The JSON is put together by hand and the key constants go in unescaped, so they must hold no
// quotes or backslashes.
void RateAppManager::WriteStateFile() const {
    const std::string text =
        std::string("{\"") + APP_REVIEWED + "\":" + (m_appReviewed ? "true" : "false") + ",\"" +
        APP_RATED_POSITIVE + "\":" + (m_appRatedPositiveNotNow ? "true" : "false") + ",\"" +
        SESSIONS_SINCE_RATING_NOT_NOW + "\":" + std::to_string(m_sessionsSinceRatingNotNow) + "}";
    // Written to a temporary name and renamed into place.
    if (!Utils::FileUtils::WriteTextFile(std::string(SAVE_FILE), text)) {
        Engine::Log::Warning("RateAppManager: could not write the rating state file");
    }
}

void RateAppManager::HandleGameSettingsUpdated() {
    // One update is enough: later ones neither register a second time nor change the thresholds.
    Tarvo::Utils::TarvoEvents::GameSettingsUpdated.Unsubscribe<&RateAppManager::HandleGameSettingsUpdated>(
        this);
    if (m_appReviewed || m_registered) {
        return;
    }
    m_registered = true;
    const TarvoObjects::GameSettings* settings = Settings();
    TarvoObjects::GameSettings::RatingsSettings defaults;
    // Without settings or a ratings block the default thresholds apply, so the interests are
    // registered either way.
    const TarvoObjects::GameSettings::RatingsSettings& ratings =
        settings != nullptr && settings->ratingsSettings != nullptr ? *settings->ratingsSettings : defaults;
    using Core::Utils::Operator;
    using Triggers = MenuObserver::Triggers;
    MenuObserver::Observer observer;
    observer.name = GetGameObject()->GetName();
    observer.observerInterface = this;
    // For whole counts, GREATER with the setting minus one means "at least": a setting of 5 is met
    // at 5 > 4. The last argument is the group; high scores and challenges share group 2, so
    // either of them fills it.
    observer.interests = {
        MenuObserver::GenerateInterest(m_popupScreen, Triggers::SESSIONS_SINCE_UPDATE, Operator::GREATER,
                                       ratings.ratingSessionsSinceUpdate - 1, 0),
        MenuObserver::GenerateInterest(m_popupScreen, Triggers::SESSIONS_SINCE_RATING_NOT_NOW,
                                       Operator::GREATER, ratings.ratingsessionsSinceNotNow - 1, 1),
        MenuObserver::GenerateInterest(m_popupScreen, Triggers::TIMES_HIGHSCORE_BEATEN, Operator::GREATER,
                                       ratings.ratingTimesHighScoreBeaten - 1, 2),
        MenuObserver::GenerateInterest(m_popupScreen, Triggers::COMPLETED_CHALLENGE, Operator::GREATER,
                                       ratings.ratingChallenges - 1, 2)};
    if (MenuObserver* menu = MenuObserver::Instance()) {
        menu->RegisterInterests(observer);
    }
}

// The pointer form of any_cast gives null instead of throwing when the payload is not an int, and
// the range check protects the array index. Groups may report in any order and repeatedly; a
// repeat changes nothing while another group is still missing.
void RateAppManager::Notify(const std::any& data) {
    const int* group = std::any_cast<int>(&data);
    if (group == nullptr || *group < 0 || *group >= NUM_GROUPS) {
        return;
    }
    m_triggers[static_cast<std::size_t>(*group)].triggered = true;
    for (const TriggerGroup& trigger : m_triggers) {
        if (!trigger.triggered) {
            return;
        }
    }
    SendShowRateAppEvent();
    // Cleared whether or not the prompt could show.
    m_triggers = {};
}

// The count restarts at 0 and Init adds one per session, so with a setting of 3 the condition is
// met in the third session from now, at 3 > 2.
void RateAppManager::SetAppRatedPositiveNotNow() {
    m_appRatedPositiveNotNow = true;
    m_sessionsSinceRatingNotNow = 0;
    WriteStateFile();
}

// The saved flag makes HandleGameSettingsUpdated return early in later sessions, so no interests
// are registered then.
void RateAppManager::SetAppReviewed() {
    m_appReviewed = true;
    WriteStateFile();
}

// An empty string stands for no link, whichever part of the settings is absent; GoToRateUsPage
// then opens nothing.
std::string RateAppManager::AppStoreURL() {
    const TarvoObjects::GameSettings* settings = Settings();
    if (settings == nullptr || settings->links == nullptr || !settings->links->appstoreURL) {
        return "";
    }
    return *settings->links->appstoreURL;
}

void RateAppManager::GoToRateUsPage() {
    const std::string url = AppStoreURL();
    if (!url.empty()) {
        Engine::Net::UrlOpener::Open(url);
    }
}
