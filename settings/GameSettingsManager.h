#pragma once

#include "backend/QueueItem.h"
#include "core/SingletonBehaviour.h"
#include "engine/Routine.h"
#include "settings/GameSettings.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace TarvoObjects {
class Player;
}

namespace Tarvo {

// Holds the remote settings record that every feature reads. It starts as the built-in record and
// is replaced whole by each adopted answer, so readers ask for it when they need it rather than
// keeping nested parts of an old copy. The document refreshes on use: a read more than
// GAME_SETTINGS_REQUEST_DELAY after the last fetch asks again, and a new player asks at once.
//
// It also keeps the times of the last ads of this run for the interstitial pacing rule, which
// reads the clocks of the engine (the manual clock in tests).
class GameSettingsManager : public Core::Utils::SingletonBehaviour<GameSettingsManager> {
public:
    static constexpr std::int64_t GAME_SETTINGS_REQUEST_DELAY = 600000;
    static constexpr std::int64_t GAME_SETTINGS_REQUEST_CACHE_TIME = 540000;
    static constexpr const char* SETTINGS_KEY = "settings";

    static GameSettingsManager* Instance() { return SingletonBehaviour::Instance(); }

    // The held record, at once; never empty once the manager exists. Starts a refetch first when
    // the last one is old enough and none is on its way. Readers hold the manager as const; the
    // refetch is the manager's own business (it is never made const), hence the cast.
    const std::shared_ptr<TarvoObjects::GameSettings>& GetGameSettings() const {
        if (!m_requestSent && Now() - m_lastGameSettingsRequestTime > GAME_SETTINGS_REQUEST_DELAY) {
            const_cast<GameSettingsManager*>(this)->RequestGameSettings();
        }
        return m_gameSettings;
    }
    // The held record without the refresh check (diagnostics, tests).
    const std::shared_ptr<TarvoObjects::GameSettings>& HeldSettings() const { return m_gameSettings; }
    bool HasSettings() const { return m_hasSettings; }
    bool IsRequestOutstanding() const { return m_requestSent; }
    std::int64_t LastRequestTime() const { return m_lastGameSettingsRequestTime; }

    void RequestGameSettings();
    void HandleNewPlayer(const std::shared_ptr<TarvoObjects::Player>& player);
    // The next read refetches.
    void InvalidateSettings();
    // Waits while a request is outstanding, then reads the settings once.
    Engine::Routine RepeatGameSettings();

    // Recorded by the ad events (the advertising manager passes its current location).
    static void UpdateLastInterstialAdTime(const std::string& location);
    static void UpdateLastRewardAdTime(const std::string& location);

    // The interstitial pacing rule.
    static bool CanShowAnyInterstitial();
    static std::int64_t GetInterstitialGlobalCoolDown();
    static bool CanShowInterstitialAtLocation(const std::string& location);
    // Back to the start of a run (tests boot more than once in a process).
    static void ResetAdTimes();

protected:
    void Init() override;
    // Installs the built-in record.
    virtual void Initialize();
    // Adopts the answer's record with that id; keeps the held one when the answer has none.
    virtual void HandleResponse(const std::string& key,
                                const std::shared_ptr<ResponseObjectHandler>& handler);
    // Whether a record from an answer may replace the held one (the game's manager holds the game's).
    virtual bool CanHold(const TarvoObjects::GameSettings& record) const;

    void HandleGameSettingsRequestFail(const ErrorTable& error);
    void HandleGameSettingsCacheSuccess(const std::shared_ptr<ResponseObjectHandler>& handler);
    void HandleGameSettingsRequestSuccess(const std::shared_ptr<ResponseObjectHandler>& handler);

    static std::int64_t Now();

    std::shared_ptr<TarvoObjects::GameSettings> m_gameSettings;
    // Epoch ms of the last successful fetch.
    std::int64_t m_lastGameSettingsRequestTime = 0;
    bool m_requestSent = false;
    // A copy from the back end has been adopted.
    bool m_hasSettings = false;

    // Points in time (epoch ms) despite their names; 0 and empty at every start.
    static inline std::int64_t m_timeSinceLastRewardAd = 0;
    static inline std::int64_t m_timeSinceLastInterstitial = 0;
    static inline std::map<std::string, std::int64_t> m_timeSinceLastInterstitialAtLocation;
};

} // namespace Tarvo
