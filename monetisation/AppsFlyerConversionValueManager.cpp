/*
 * Keeps running totals of ad revenue and impressions in the save store and turns one figure,
 * chosen by the settings, into an index of the settings' table. Sends are prompted by new revenue
 * or impressions, a settings update, and a pause or resume, in each case only for the methods
 * concerned. An index that beats the saved one is saved first, then the raw figure goes out as an
 * SDK event. Without attribution settings nothing is sent, though revenue and impressions are
 * still counted.
 */
#include "monetisation/AppsFlyerConversionValueManager.h"

#include "backend/TarvoEvents.h"
#include "core/BucketKeyTable.h"
#include "core/Date.h"
#include "core/SaveDataManager.h"
#include "monetisation/UseStatsManager.h"
#include "platform/AttributionSdk.h"
#include "settings/GameSettingsManager.h"

#include <cstdio>

namespace Core::Analytics {

namespace {

using Save = Utils::SaveDataManager;
namespace Keys = SaveKeys::Attribution;

// Null means that the settings manager, its game settings or the attribution record is absent. The
// pointer is borrowed from the settings, so callers fetch it at each use and none keeps it in a
// field.
const TarvoObjects::GameSettings::AppsFlyerAttributionSettings* AttributionSettings() {
    if (!Tarvo::GameSettingsManager::IsInitialized()) {
        return nullptr;
    }
    Tarvo::GameSettingsManager* manager = Tarvo::GameSettingsManager::Instance();
    if (manager == nullptr || !manager->GetGameSettings()) {
        return nullptr;
    }
    return manager->GetGameSettings()->appsFlyerAttributionSettings.get();
}

std::string Fixed8(float value) {
    // Eight decimals keep small amounts visible: 0.0125 becomes "0.01250000". The largest finite
    // float has 39 digits before the point, so the text fits in 64 bytes.
    char text[64];
    std::snprintf(text, sizeof text, "%.8f", static_cast<double>(value));
    return text;
}

} // namespace

AppsFlyerConversionValueManager::AppsFlyerConversionValueManager() {
    SetSettings();
    Tarvo::Utils::TarvoEvents::GameSettingsUpdated.Subscribe(
        Tarvo::Utils::TarvoEvents::BasicEvent::FromFunction(this, [this] { SetSettings(); }));
}

AppsFlyerConversionValueManager::~AppsFlyerConversionValueManager() {
    // The subscribed function captures this, so it has to go before the object does. A lambda
    // cannot be compared, so the delegate carries only the owner.
    Tarvo::Utils::TarvoEvents::GameSettingsUpdated.Unsubscribe(
        Tarvo::Utils::TarvoEvents::BasicEvent::FromFunction(this, nullptr));
}

void AppsFlyerConversionValueManager::SetSettings() {
    // The flag comes first because both calls below return early without it. The method comes
    // before the send, so that the new settings decide which total is used.
    m_appsFlyerSettingsReceived = AttributionSettings() != nullptr;
    SetConversionMethod();
    SendConversionValue();
}

void AppsFlyerConversionValueManager::SetConversionMethod() {
    const auto* settings = AttributionSettings();
    if (!m_appsFlyerSettingsReceived || settings == nullptr || !settings->conversionMethod) {
        return;
    }
    const std::string& method = *settings->conversionMethod;
    // An unknown name keeps the method in force, which is IMPRESSION until a known name arrives.
    if (method == "revenue") {
        m_conversionMethod = ConversionMethod::REVENUE;
    } else if (method == "impression") {
        m_conversionMethod = ConversionMethod::IMPRESSION;
    } else if (method == "session") {
        m_conversionMethod = ConversionMethod::SESSION;
    } else if (method == "session_time") {
        m_conversionMethod = ConversionMethod::SESSION_TIME;
    }
}

void AppsFlyerConversionValueManager::AddRevenue(float revenue) {
    // The total feeds the table, the second sum feeds the next revenue event. Both grow under
    // every method, so a later switch to REVENUE starts from the full history.
    Save::SetFloat(Keys::ATTR_TOTAL_REVENUE, Save::GetFloat(Keys::ATTR_TOTAL_REVENUE, 0.f) + revenue);
    Save::SetFloat(Keys::REVENUE_SINCE_LAST_CV_UPDATE,
                   Save::GetFloat(Keys::REVENUE_SINCE_LAST_CV_UPDATE, 0.f) + revenue);
    if (m_conversionMethod == ConversionMethod::REVENUE) {
        SendConversionValue();
    }
}

void AppsFlyerConversionValueManager::AddImpression() {
    Save::SetInt(Keys::ATTR_TOTAL_IMPRESSIONS, Save::GetInt(Keys::ATTR_TOTAL_IMPRESSIONS, 0) + 1);
    if (m_conversionMethod == ConversionMethod::IMPRESSION) {
        SendConversionValue();
    }
}

void AppsFlyerConversionValueManager::OnMaxAdRevenuePaidEvent(double revenue, bool isBanner) {
    AddRevenue(static_cast<float>(revenue));
    if (!isBanner) {
        AddImpression();
    }
}

void AppsFlyerConversionValueManager::DoOnApplicationPause(bool pause) {
    // Session time is sent on leaving and on coming back, the session count only on coming back.
    if (pause ? m_conversionMethod == ConversionMethod::SESSION_TIME
              : (m_conversionMethod == ConversionMethod::SESSION ||
                 m_conversionMethod == ConversionMethod::SESSION_TIME)) {
        SendConversionValue();
    }
}

// Searches from the top for the last entry strictly below value. With {0, 0.5, 1, 2} a value of 1
// gives index 1, since 1 is not below itself, and 1.2 gives index 2. An empty table, or a value
// above no entry, gives 0. The table has to ascend for the index to grow with value.
int32_t AppsFlyerConversionValueManager::CalculateConversionValue(const std::vector<float>& table,
                                                                  float value) {
    for (size_t i = table.size(); i-- > 0;) {
        if (table[i] < value) {
            return static_cast<int32_t>(i);
        }
    }
    return 0;
}

int32_t AppsFlyerConversionValueManager::CalculateConversionValue(float value) const {
    const auto* settings = AttributionSettings();
    if (settings == nullptr || !settings->conversionTable) {
        return 0;
    }
    return CalculateConversionValue(*settings->conversionTable, value);
}

void AppsFlyerConversionValueManager::SendConversionValue() {
    const auto* settings = AttributionSettings();
    if (!m_appsFlyerSettingsReceived || settings == nullptr ||
        UseStatsManager::GetTimeSinceInstallTime() > static_cast<int64_t>(settings->attributionWindow)) {
        return;
    }
    float value = 0.f;
    switch (m_conversionMethod) {
    case ConversionMethod::REVENUE:
        value = Save::GetFloat(Keys::ATTR_TOTAL_REVENUE, 0.f);
        break;
    case ConversionMethod::IMPRESSION:
        value = static_cast<float>(Save::GetInt(Keys::ATTR_TOTAL_IMPRESSIONS, 0));
        break;
    case ConversionMethod::SESSION:
        value = static_cast<float>(UseStatsManager::GetNumberOfSessions());
        break;
    case ConversionMethod::SESSION_TIME:
        value = static_cast<float>(UseStatsManager::GetAccumulativeSessionTimeSeconds());
        break;
    }
    const int32_t cv = CalculateConversionValue(value);
    // The default of -1 lets index 0 count as a rise the first time. CURRENT_CV is shared by all
    // methods, so after a change of method the new index must still beat the one saved under the
    // old.
    if (cv > Save::GetInt(Keys::CURRENT_CV, -1)) {
        Save::SetInt(Keys::CURRENT_CV, cv);
        SendRawValueSinceLastCVUpdate();
    }
}

void AppsFlyerConversionValueManager::SendRawValueSinceLastCVUpdate() {
    const auto* settings = AttributionSettings();
    if (settings == nullptr || !settings->sendDataToAppsFlyer) {
        return;
    }
    switch (m_conversionMethod) {
    case ConversionMethod::REVENUE: {
        const float since = Save::GetFloat(Keys::REVENUE_SINCE_LAST_CV_UPDATE, 0.f);
        // The sum is cleared only after an event, so revenue earned while sending is switched off
        // waits for the next one.
        if (since > 0.f) {
            Platform::AttributionSdk::SendEvent(APPSFLYER_REVENUE_EVENT,
                                                {{APPSFLYER_REVENUE_PARAM, Fixed8(since)}});
            Save::SetFloat(Keys::REVENUE_SINCE_LAST_CV_UPDATE, 0.f);
        }
        break;
    }
    case ConversionMethod::IMPRESSION:
        // Counts and times go out as running totals, not as the growth since the last event.
        Platform::AttributionSdk::SendEvent(
            APPSFLYER_IMPRESSIONS_EVENT,
            {{APPSFLYER_IMPRESSIONS_PARAM, std::to_string(Save::GetInt(Keys::ATTR_TOTAL_IMPRESSIONS, 0))}});
        break;
    case ConversionMethod::SESSION:
        Platform::AttributionSdk::SendEvent(
            APPSFLYER_SESSIONS_EVENT,
            {{APPSFLYER_SESSIONS_PARAM, std::to_string(UseStatsManager::GetNumberOfSessions())}});
        break;
    case ConversionMethod::SESSION_TIME:
        Platform::AttributionSdk::SendEvent(
            APPSFLYER_SESSIONS_TIME_EVENT,
            {{APPSFLYER_SESSIONS_TIME_PARAM,
              std::to_string(UseStatsManager::GetAccumulativeSessionTimeSeconds())}});
        break;
    }
}

} // namespace Core::Analytics
