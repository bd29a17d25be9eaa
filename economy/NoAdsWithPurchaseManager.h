#pragma once

#include "core/BucketKeyTable.h"
#include "core/SingletonBehaviour.h"

#include <cstdint>
#include <functional>
#include <string>

// Keeps the ad-free period that some purchases earn (a dice skin, for one): the advertising manager
// holds the period's end time; this manager restores it at start-up and saves it after each grant.
class NoAdsWithPurchaseManager : public Core::Utils::SingletonBehaviour<NoAdsWithPurchaseManager> {
public:
    static constexpr const char* FREE_NO_ADS_TIME = SaveKeys::Ads::FREE_NO_ADS_TIME;

    // The advertising manager's end-time operations (epoch ms). The boot installs them; with none
    // installed there is no period to keep and grants are dropped.
    struct AdFreeClock {
        std::function<void(std::int64_t ms)> giveFreeNoAdsTime;
        std::function<std::int64_t()> getFreeNoAdsTime;
        std::function<void(std::int64_t endTime)> setFreeNoAdsTime;
    };

    static NoAdsWithPurchaseManager* Instance() { return SingletonBehaviour::Instance(); }
    static void SetAdFreeClock(AdFreeClock clock) { s_clock = std::move(clock); }
    static const AdFreeClock& GetAdFreeClock() { return s_clock; }

    // Every settings entry whose key matches adds its time, in list order; a dice skin passes "".
    void OnProductPurchased(const std::string& key);

protected:
    void Init() override;

private:
    static inline AdFreeClock s_clock;
};
