#pragma once

#include "engine/Routine.h"
#include "engine/RoutineHandle.h"
#include "monetisation/MAXImpressionDataWrapper.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Core::Ads {

class AdsProviderMAX;

// The rewarded unit. The SDK's reward and hide notifications arrive in either order; they are
// paired into one ending: rewarded then closed, or closed alone once AD_REWARD_MAX_WAIT_TIME has
// passed without a reward.
class MAXRewardVideosProvider {
public:
    static constexpr double AD_REWARD_MAX_WAIT_TIME = 0.5;

    explicit MAXRewardVideosProvider(AdsProviderMAX* owner);
    ~MAXRewardVideosProvider();
    MAXRewardVideosProvider(const MAXRewardVideosProvider&) = delete;
    MAXRewardVideosProvider& operator=(const MAXRewardVideosProvider&) = delete;

    void Load();
    bool IsAvailable() const;
    void Show(const std::string& location);
    void OnApplicationPause(bool paused) { PendingImpressionData.OnApplicationPause(paused); }
    std::int32_t RetryAttempt() const { return m_retryAttempt; }
    bool IsAdRewarded() const { return m_isAdRewarded; }

    MAXImpressionDataWrapper PendingImpressionData;

private:
    static Engine::Routine RetryLoad(std::weak_ptr<bool> alive, MAXRewardVideosProvider* self,
                                     double seconds);
    static Engine::Routine SkipWait(std::weak_ptr<bool> alive, MAXRewardVideosProvider* self);
    void OnReceivedReward();
    void OnHidden();
    void FinishAsWatched();
    void FinishSkipped();
    void StopSkipWait();
    void NewPendingRecordAndLoad();

    AdsProviderMAX* m_adsProvider;
    std::int32_t m_retryAttempt = 0;
    bool m_isAdRewarded = false;
    bool m_isAdClosed = false;
    Engine::RoutineHandle m_skipAdCoroutine;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace Core::Ads
