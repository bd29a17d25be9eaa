/*
 * Starts the mediation SDK and, from its start callback, builds the interstitial, rewarded and
 * banner units to which later calls are passed on. Calls that come before that callback find null
 * units, so queries answer false and a show is answered with a failure posted to the main thread.
 * Callbacks that may outlive the provider hold a weak pointer to m_alive and do nothing once it is
 * gone. Paid impressions take a separate path through SendCustomImpressionData: first to the back
 * end, then, after the tracking and address checks, to the collector.
 */
#include "monetisation/AdsProviderMAX.h"

#include "backend/JSON.h"
#include "backend/Server.h"
#include "backend/VendorId.h"
#include "backend/requests/AdRequests.h"
#include "core/Date.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/net/HttpClient.h"
#include "engine/net/Url.h"
#include "monetisation/MAXBannersProvider.h"
#include "monetisation/MAXImpressionDataWrapper.h"
#include "monetisation/MAXInterstitialsProvider.h"
#include "monetisation/MAXRewardVideosProvider.h"
#include "settings/SettingsHooks.h"
#include "shell/WidgetKit.h"

#include <cstdint>
#include <cstdlib>
#include <random>

namespace Core::Ads {

using Sdk = Platform::MediationSdk;

namespace {

// Any stable number for this run serves as the session id of the live events.
std::int64_t SessionId() {
    // Drawn at the first call and kept until the process ends, so all impressions of one run carry
    // the same id.
    static const std::int64_t s_id = [] {
        std::random_device device;
        // The first draw is widened to 64 bits before the shift, since a 32-bit shift would drop
        // its upper bits. The mask keeps the sign bit clear, so the id is never negative.
        return static_cast<std::int64_t>((static_cast<std::uint64_t>(device()) << 31) ^ device()) & INT64_MAX;
    }();
    return s_id;
}

bool IsLoopbackHost(const std::string& rest) {
    for (const char* host : {"127.0.0.1", "localhost", "[::1]"}) {
        const std::string prefix(host);
        // A prefix match is not enough: the name must be followed by the end of the text, a port
        // or a path. So "localhost:8080" passes and "localhosting" does not.
        if (rest.compare(0, prefix.size(), prefix) == 0 &&
            (rest.size() == prefix.size() || rest[prefix.size()] == ':' || rest[prefix.size()] == '/')) {
            return true;
        }
    }
    return false;
}

} // namespace

AdsProviderMAX::AdsProviderMAX() = default;

// The flag goes false before any member is destroyed, so a callback that has already locked it
// still sees that the provider is going.
AdsProviderMAX::~AdsProviderMAX() {
    *m_alive = false;
}

// The match is exact and case-sensitive; any other text, "inter" included, gives nullopt.
std::optional<std::string> AdsProviderMAX::GetAdFormatStandard(const std::string& adFormat) {
    if (adFormat == "INTER") {
        return "interstitial";
    }
    if (adFormat == "REWARDED") {
        return "reward";
    }
    if (adFormat == "BANNER" || adFormat == "LEADER") {
        return "banner";
    }
    return std::nullopt;
}

std::optional<std::string> AdsProviderMAX::ApiEndPoint() {
    const char* value = std::getenv(ENV_COLLECTOR_HOST);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    std::string host(value);
    while (!host.empty() && host.back() == '/') {
        host.pop_back();
    }
    const bool https = host.rfind("https://", 0) == 0 && host.size() > 8;
    const bool loopback = host.rfind("http://", 0) == 0 && IsLoopbackHost(host.substr(7));
    if (!https && !loopback) {
        // This function runs again for each tracked impression, so the static flag limits the
        // error to one log entry per run.
        static bool s_logged = false;
        if (!s_logged) {
            s_logged = true;
            Engine::Log::Error(std::string("ads: ") + ENV_COLLECTOR_HOST +
                               " must be https (or http on a loopback host); impressions are not sent to it");
        }
        return std::nullopt;
    }
    return host + "/" + COLLECTOR_PATH;
}

Platform::MediationSdk::Creative AdsProviderMAX::GameCreative() {
    Sdk::Creative creative;
    creative.title = "Dorix";
    creative.tagline = "Make tens. Clear lines. Relax.";
    creative.callToAction = "Play now";
    creative.primary = WidgetKit::TABLE_GLOW.ToColor();
    creative.secondary = Engine::Color::FromRgba(0x8C93F2FF);
    creative.accent = WidgetKit::ACTION.ToColor();
    return creative;
}

void AdsProviderMAX::Init(Engine::GameObject*) {
    Sdk::SetSdkKey(SDK_KEY);
    Sdk::SetCreative(GameCreative());
    // The SDK keeps the callback and may call it late. The captured this is touched only when the
    // lock succeeds and the flag is still true.
    std::weak_ptr<bool> alive = m_alive;
    Sdk::InitializeSdk([this, alive](const Sdk::SdkConfiguration& configuration) {
        if (const auto live = alive.lock(); live && *live) {
            OnSDKInitialised(configuration);
        }
    });
}

void AdsProviderMAX::OnSDKInitialised(const Sdk::SdkConfiguration&) {
    // A repeated start notice keeps the units already made; making them again would destroy the
    // ones in use.
    if (m_initialised) {
        return;
    }
    // Set before the units are built, so IsInitialised() already answers true if a unit asks its
    // parent during construction.
    m_initialised = true;
    m_interstitialsProvider = std::make_unique<MAXInterstitialsProvider>(this);
    m_rewardVideosProvider = std::make_unique<MAXRewardVideosProvider>(this);
    m_bannersProvider = std::make_unique<MAXBannersProvider>(this);
}

bool AdsProviderMAX::IsInterstitialReady() {
    return m_initialised && m_interstitialsProvider && m_interstitialsProvider->IsReady();
}

void AdsProviderMAX::ShowInterstitial(const std::string& location) {
    if (m_initialised && m_interstitialsProvider) {
        m_interstitialsProvider->Show(location);
        return;
    }
    // Told later, as the SDK would: the caller is pending until it hears.
    std::weak_ptr<bool> alive = m_alive;
    // Only the flag is captured, not this, because the failure is raised through a static function
    // of the base class. A provider destroyed before the queue runs reports nothing.
    Engine::MainThreadQueue::Post([alive] {
        if (const auto live = alive.lock(); live && *live) {
            AdsProviderBase::OnInterstitialAdShowFailed("The mediation SDK has not started");
        }
    });
}

// The location plays no part in the answer: there is one rewarded unit for all of them.
bool AdsProviderMAX::IsRewardedVideoAvailable(const std::string&) {
    return m_initialised && m_rewardVideosProvider && m_rewardVideosProvider->IsAvailable();
}

void AdsProviderMAX::ShowRewardedVideo(const std::string& location) {
    if (m_initialised && m_rewardVideosProvider) {
        m_rewardVideosProvider->Show(location);
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    Engine::MainThreadQueue::Post([alive] {
        if (const auto live = alive.lock(); live && *live) {
            AdsProviderBase::OnRewardedVideoAdShowFailed(Sdk::ERROR_NOT_INITIALIZED,
                                                         "The mediation SDK has not started");
        }
    });
}

// The null checks alone cover the time before the SDK has started. The banner unit is not told
// about pauses.
void AdsProviderMAX::OnApplicationPause(bool isPaused) {
    if (m_interstitialsProvider) {
        m_interstitialsProvider->OnApplicationPause(isPaused);
    }
    if (m_rewardVideosProvider) {
        m_rewardVideosProvider->OnApplicationPause(isPaused);
    }
}

// A request made before the start is dropped, not remembered, so the caller has to ask again
// afterwards. The same holds for SetBannerPosition.
void AdsProviderMAX::LoadBanner() {
    if (m_initialised && m_bannersProvider) {
        m_bannersProvider->Load();
    }
}

void AdsProviderMAX::SetBannerPosition(BannerPosition pos) {
    if (m_bannersProvider) {
        m_bannersProvider->SetPosition(pos);
    }
}

// Hides the banner but keeps its unit, so a later LoadBanner can use the same object.
void AdsProviderMAX::DestroyBanner() {
    if (m_initialised && m_bannersProvider) {
        m_bannersProvider->Hide();
    }
}

void AdsProviderMAX::SetConsent(bool consented) {
    // The SDK hears the consent answer itself; the argument (can-track) gates the collector.
    m_canTrack = consented;
    // The SDK gets the stored GDPR answer, not the argument, and only if the player has answered.
    // With consented true and no answer yet, the collector is open while the SDK is told nothing.
    const Tarvo::SettingsHooks& hooks = Tarvo::SettingsHooks::Current();
    if (hooks.HasAnsweredGDPR()) {
        Sdk::SetHasUserConsent(hooks.HasGivenConsent());
    }
}

void AdsProviderMAX::SendCustomImpressionData(const MAXImpressionDataWrapper& wrapper) {
    std::string json = wrapper.GetJsonRepresentation();
    if (json.empty()) {
        json = EMPTY_JSON_REPRESENTATION;
    }
    // One timestamp serves both reports, so the two records of an impression can be matched by
    // time.
    const std::int64_t now = Utils::Date::GetEpochTimeMills();
    // This report comes before all the early returns below, so missing impression data, a refusal
    // of tracking or an unset collector does not hold it back. It is skipped only while the server
    // is not initialised.
    if (Tarvo::Server::IsInitialized()) {
        TarvoRequests::AdRequests::MopubILDROptions options(Utils::VendorId::get(), json, now);
        options.cacheTimeOut = 0;
        TarvoRequests::AdRequests::MopubILRD(options, nullptr, nullptr);
    }
    if (!wrapper.ImpressionData()) {
        return;
    }
    // The live events carry identifiers: only for a player who may be tracked.
    if (!m_canTrack) {
        return;
    }
    const std::optional<std::string> endPoint = ApiEndPoint();
    if (!endPoint) {
        return;
    }
    const Sdk::AdInfo& ad = *wrapper.ImpressionData();
    JsonTable table;
    table.Set("event_info_created", now);
    table.Set("event_info_timezone_offset", Utils::Date::GetUTCOffsetHours());
    table.Set("app_session_id", SessionId());
    // Both ids stay empty when there is no server, and their keys are still sent, unlike the
    // optional fields below.
    std::string gameId;
    std::string playerId;
    if (Tarvo::Server::IsInitialized()) {
        if (Tarvo::Server* server = Tarvo::Server::Instance()) {
            gameId = server->AuthDetails().GetAuthGameId();
            playerId = server->AuthDetails().GetAuthPlayerId();
        }
    }
    table.Set("game_info_id", gameId);
    table.Set("game_player_id", playerId);
    table.Set("game_vendor_id", Utils::VendorId::get());
    table.Set("app_ad_context", AD_CONTEXT);
    // Leaves a key out altogether when its value is empty, so the collector sees an absent field
    // instead of a blank one.
    const auto setWhenPresent = [&table](const char* key, const std::string& value) {
        if (!value.empty()) {
            table.Set(key, value);
        }
    };
    setWhenPresent("app_ad_unit_id", ad.adUnitIdentifier);
    setWhenPresent("app_ad_unit_format", ad.adFormat);
    setWhenPresent("app_ad_impression_id", wrapper.AdUniqueId());
    table.Set("app_ad_currency", "USD");
    table.Set("app_ad_publisher_revenue", ad.revenue);
    setWhenPresent("app_ad_country", Sdk::GetSdkConfiguration().countryCode);
    setWhenPresent("app_ad_precision", ad.revenuePrecision);
    setWhenPresent("app_ad_network_name", ad.networkName);
    setWhenPresent("app_ad_network_placement_id", ad.networkPlacement);
    if (!ad.networkPlacement.empty()) {
        table.Set("app_creative_id", ad.creativeIdentifier);
    }
    setWhenPresent("app_ad_unique_id", wrapper.AdUniqueId());
    if (!ad.creativeIdentifier.empty()) {
        table.Set("app_ad_mopub_json", wrapper.GetJsonRepresentation());
    }
    // A table that cannot be encoded ends only the collector report; the back-end request was made
    // above.
    const std::optional<std::string> text = JSON::JsonEncode(table);
    if (!text) {
        return;
    }
    Engine::Net::HttpRequest request;
    request.method = "POST";
    request.url = *endPoint;
    request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    // The body is the whole JSON text encoded as one component, with no key=value pairs despite
    // the form content type. The receiver must decode it before parsing.
    request.body = Engine::Net::Url::EncodeComponent(*text);
    // Fire and forget: the answer is not awaited.
    Engine::Net::HttpClient::Send(std::move(request), [](Engine::Net::HttpResponse&&) {});
}

} // namespace Core::Ads
