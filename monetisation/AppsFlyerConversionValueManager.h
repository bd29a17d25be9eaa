#pragma once

#include <cstdint>
#include <vector>

namespace Core::Analytics {

// Sums advertising revenue, impressions, sessions or foreground time during the attribution window,
// maps the sum to a conversion value through the settings' table and tells the attribution SDK
// when the value rises.
class AppsFlyerConversionValueManager {
public:
    enum class ConversionMethod { REVENUE = 0, IMPRESSION = 1, SESSION = 2, SESSION_TIME = 3 };

    static constexpr const char* APPSFLYER_REVENUE_EVENT = "af_skad_revenue";
    static constexpr const char* APPSFLYER_REVENUE_PARAM = "af_revenue";
    static constexpr const char* APPSFLYER_IMPRESSIONS_EVENT = "ad_impressions";
    static constexpr const char* APPSFLYER_IMPRESSIONS_PARAM = "impressions_count";
    static constexpr const char* APPSFLYER_SESSIONS_EVENT = "game_sessions";
    static constexpr const char* APPSFLYER_SESSIONS_PARAM = "sessions_count";
    static constexpr const char* APPSFLYER_SESSIONS_TIME_EVENT = "accumulative_session_time";
    static constexpr const char* APPSFLYER_SESSIONS_TIME_PARAM = "session_time";

    AppsFlyerConversionValueManager();
    ~AppsFlyerConversionValueManager();
    AppsFlyerConversionValueManager(const AppsFlyerConversionValueManager&) = delete;
    AppsFlyerConversionValueManager& operator=(const AppsFlyerConversionValueManager&) = delete;

    void SetSettings();
    void SetConversionMethod();
    void SendConversionValue();
    void DoOnApplicationPause(bool pause);
    void AddRevenue(float revenue);
    void AddImpression();
    // A revenue notice of the mediation SDK: interstitial and rewarded ones also count an impression.
    void OnMaxAdRevenuePaidEvent(double revenue, bool isBanner);
    void SendRawValueSinceLastCVUpdate();
    int32_t CalculateConversionValue(float value) const;

    ConversionMethod Method() const { return m_conversionMethod; }
    static int32_t CalculateConversionValue(const std::vector<float>& table, float value);

private:
    ConversionMethod m_conversionMethod = ConversionMethod::IMPRESSION;
    bool m_appsFlyerSettingsReceived = false;
};

} // namespace Core::Analytics
