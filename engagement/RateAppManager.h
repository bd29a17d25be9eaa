#pragma once

#include "core/SingletonBehaviour.h"
#include "engagement/MenuObserver.h"
#include "shell/ScreenID.h"

#include <array>
#include <functional>
#include <string>

// Decides when to ask for a rating: enough runs since the last update, enough runs since the player
// last said not now, and enough successes (high scores beaten or adventure levels completed) each
// fill one trigger group; when all three are full the prompt is asked for. The state lives in a small
// JSON file of the data folder.
class RateAppManager : public Core::Utils::SingletonBehaviour<RateAppManager>,
                       public MenuObserver::IDelegate {
public:
    static constexpr int NUM_INTERESTS = 4;
    static constexpr int NUM_GROUPS = 3;
    static constexpr const char* SAVE_FILE = "rate_app_settings.txt";
    static constexpr const char* APP_REVIEWED = "APP_REVIEWED";
    static constexpr const char* APP_RATED_POSITIVE = "APP_RATED_POSITIVE";
    static constexpr const char* SESSIONS_SINCE_RATING_NOT_NOW = "SESSIONS_SINCE_RATING_NOT_NOW";
    static constexpr int DEFAULT_SESSIONS_SINCE_NOT_NOW = 1000;

    struct TriggerGroup {
        bool triggered = false;
    };

    static RateAppManager* Instance() { return SingletonBehaviour::Instance(); }

    void Notify(const std::any& data) override;
    virtual void SendShowRateAppEvent() {}

    void SetPopupScreen(ScreenID screen) { m_popupScreen = screen; }
    bool IsAppReviewed() const { return m_appReviewed; }
    bool IsRatedPositive() const { return m_appRatedPositiveNotNow; }
    int GetSessionsSinceRatingNotNow() const { return m_sessionsSinceRatingNotNow; }
    const std::array<TriggerGroup, NUM_GROUPS>& GetTriggers() const { return m_triggers; }
    void SetAppRatedPositiveNotNow();
    void SetAppReviewed();
    // The store page: the desktop build's link from the settings.
    static std::string AppStoreURL();
    void GoToRateUsPage();
    // Registers the rating interests on the first settings update of the run.
    void HandleGameSettingsUpdated();

protected:
    void Init() override;
    void OnDestroyed() override;

private:
    void ReadStateFile();
    void WriteStateFile() const;

    std::array<TriggerGroup, NUM_GROUPS> m_triggers;
    int m_sessionsSinceRatingNotNow = DEFAULT_SESSIONS_SINCE_NOT_NOW;
    ScreenID m_popupScreen = ScreenID::CHALLENGES_SCREEN;
    bool m_appReviewed = false;
    bool m_appRatedPositiveNotNow = false;
    bool m_registered = false;
};
