#pragma once

#include "settings/CrossPromotionAd.h"
#include "settings/CrossPromotionLocationInfo.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CrossPromotionCache;

namespace Tarvo {

// One promotion placement for the whole run: its ads in the back end's order, the rotation through
// them, and the counters in the save store that decide whether it may show.
class CrossPromotionLocation {
public:
    using AdPtr = std::shared_ptr<TarvoObjects::CrossPromotionAd>;
    using InfoPtr = std::shared_ptr<TarvoObjects::CrossPromotionLocationInfo>;

    static constexpr const char* EXTRAPARAM_BOOTSBETWEEN = "bootsBetween";
    static constexpr const char* EXTRAPARAM_BOOTSBEFOREFIRST = "bootsBeforeFirst";
    static constexpr const char* EXTRAPARAM_ADSBETWEEN = "adsBetween";
    static constexpr const char* EXTRAPARAM_ADSBEFOREFIRST = "adsBeforeFirst";
    static constexpr const char* EXTRAPARAM_MINIMUNADSBEFOREPERSESSION = "minimumAdsBeforePerSession";
    static constexpr const char* EXTRAPARAM_TIMEBEFORE = "timeBefore";
    static constexpr const char* EXTRAPARAM_COOLDOWN = "coolDown";
    static constexpr const char* EMPTY_STATUS = "empty";
    static constexpr const char* DEFAULT_IMAGE_HOST = "https://assets.dorix.game/crosspromo/";

    CrossPromotionLocation(InfoPtr info, CrossPromotionCache* cache);

    void Init();
    bool CanShow() const;
    // One boot counted per run; later calls in the run repeat the first answer.
    bool CanShow_BootsBetween();
    bool CanShow_AdsBetween();
    bool CanShow_TimeBefore() const;
    void IncreaseAdsBetweenCounter();
    void IncreaseAdsThisSession() { ++m_adsThisSession; }
    void BumpIndex();
    void UpdateAd();
    void CacheNext();

    const AdPtr& GetAd() const { return m_currentAd; }
    bool IsEmptyAd() const;
    int GetLoopCount() const;
    std::int64_t GetTimer() const;
    std::string GetActionUrl() const;
    std::optional<std::filesystem::path> GetVideoPath() const;
    // The still picture's address on the image host, none without one.
    std::optional<std::string> GetImage() const;
    int GetIntParam(std::string_view param) const;
    void AddAd(AdPtr ad) { m_ads.push_back(std::move(ad)); }
    void ClearAds() { m_ads.clear(); }

    int AdsCount() const { return static_cast<int>(m_ads.size()); }
    bool ShowAds() const { return m_locationInfo && m_locationInfo->showAds; }
    const std::string& Name() const { return m_name; }
    int Index() const { return m_index; }
    bool Muted() const { return m_locationInfo && m_locationInfo->mute; }

    // Where backup_image_url is looked up; tests point it at the loopback back end.
    static void SetImageHost(std::string host) { s_imageHost = std::move(host); }
    static const std::string& ImageHost() { return s_imageHost; }

private:
    bool IsNewDay();
    std::string AdListDigest() const;

    std::vector<AdPtr> m_ads;
    AdPtr m_currentAd;
    InfoPtr m_locationInfo;
    int m_index = 0;
    std::string m_name;
    CrossPromotionCache* m_cache = nullptr;
    // The answer of this run's boot rule, once asked.
    std::optional<bool> m_bootsBetweenAnswer;
    int m_adsThisSession = 0;

    static inline std::string s_imageHost = DEFAULT_IMAGE_HOST;
};

} // namespace Tarvo
