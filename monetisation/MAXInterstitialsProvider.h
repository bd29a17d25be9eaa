#pragma once

#include "engine/Routine.h"
#include "monetisation/MAXImpressionDataWrapper.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Core::Ads {

class AdsProviderMAX;

// The interstitial unit: loads at once, and again after every show; a failed load waits
// 2^min(attempts, 6) seconds of game time before the next.
class MAXInterstitialsProvider {
public:
    static constexpr int MAX_RETRY_EXPONENT = 6;

    explicit MAXInterstitialsProvider(AdsProviderMAX* owner);
    ~MAXInterstitialsProvider();
    MAXInterstitialsProvider(const MAXInterstitialsProvider&) = delete;
    MAXInterstitialsProvider& operator=(const MAXInterstitialsProvider&) = delete;

    void Load();
    bool IsReady() const;
    void Show(const std::string& location);
    void OnApplicationPause(bool paused) { PendingImpressionData.OnApplicationPause(paused); }
    std::int32_t RetryAttempt() const { return m_retryAttempt; }

    MAXImpressionDataWrapper PendingImpressionData;

private:
    static Engine::Routine RetryLoad(std::weak_ptr<bool> alive, MAXInterstitialsProvider* self,
                                     double seconds);
    void NewPendingRecordAndLoad();

    AdsProviderMAX* m_adsProvider;
    std::int32_t m_retryAttempt = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace Core::Ads
