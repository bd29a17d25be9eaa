#pragma once

#include "core/BucketKeyTable.h"
#include "core/SingletonBehaviour.h"
#include "engine/Routine.h"
#include "engine/RoutineHandle.h"
#include "settings/LivesSettings.h"

#include <cstdint>
#include <memory>

// Adventure levels cost lives; they come back one per refill period up to the refill maximum. Also
// keeps the lives difficulty, which rises with each completed adventure level and falls with each
// lost life.
class LivesManager : public Core::Utils::SingletonBehaviour<LivesManager> {
public:
    static constexpr const char* NUM_LIVES = SaveKeys::Unregistered::NUM_LIVES;
    static constexpr const char* DIFFICULTY = SaveKeys::Unregistered::DIFFICULTY;
    static constexpr const char* LAST_REPLINSIH_TIME = SaveKeys::Unregistered::LAST_REPLENISH_TIME;
    static constexpr const char* LOCAL_NOTIF_CANCEL_KEY_IOS = "replenished_lives";
    static constexpr const char* PUSH_TITLE = "LivesReplenishedLocalPush.Title";
    static constexpr const char* PUSH_MESSAGE = "LivesReplenishedLocalPush.MesageBody";

    static LivesManager* Instance() { return SingletonBehaviour::Instance(); }

    // The settings in force; the built-in values until a settings document has brought them.
    static std::shared_ptr<const DorixServerObjects::LivesSettings> GetLivesSettings();

    int GetNumLives() const { return m_lives; }
    int GetDifficulty() const { return m_difficulty; }
    std::int64_t GetTimeMillUntilNextLife() const;
    void AddLife(int count);
    void DeductLife();
    void IncreaseDifficulty();
    void CancelLifeReplishNotification();
    int GetNotificationId() const { return m_notifIDAndroid; }
    bool IsReplenishing() const { return m_replenishLifeCoroutine.IsRunning(); }

protected:
    void Init() override;
    void OnAppQuit() override;

private:
    void StartReplenishing();
    Engine::Routine ReplenishLives();
    void ScheduleLivesFullNotification(const DorixServerObjects::LivesSettings& settings);
    void SaveClock();

    std::int64_t m_lastReplenishTime = 0;
    int m_lives = 5;
    int m_difficulty = 0;
    int m_notifIDAndroid = -1;
    Engine::RoutineHandle m_replenishLifeCoroutine;
};
