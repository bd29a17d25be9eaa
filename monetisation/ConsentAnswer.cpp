/*
 * Gives the consent popups one route for storing an answer and reading consent data, whether or
 * not the consent manager runs. Each lookup checks that its singleton is initialised before asking
 * for the instance, and falls back to the next source or to null. Settings are read afresh at each
 * call, so a later update is picked up.
 */
#include "monetisation/ConsentAnswer.h"

#include "backend/GDPRServer.h"
#include "core/BucketKeyTable.h"
#include "core/Date.h"
#include "core/SaveDataManager.h"
#include "engine/Log.h"
#include "engine/net/UrlOpener.h"
#include "monetisation/GDPRManager.h"
#include "settings/GameSettingsManager.h"
#include "shell/DorixBootstrap.h"

namespace Core::GDPR {

using Save = Utils::SaveDataManager;

void ConsentAnswer::Write(const std::string& version, bool agreed, TarvoServer::GDPRServer* fallback) {
    if (GDPRManager* manager = Manager()) {
        manager->StoreAnswer(version, agreed);
        return;
    }
    // One time is used for both the store and the upload, so the two records agree. A refusal is
    // stored as 0, not left out.
    const int64_t now = Utils::Date::GetEpochTimeMills();
    Save::SetInt(SaveKeys::GDPR::AGREED, version, agreed ? 1 : 0);
    Save::SetString(SaveKeys::GDPR::TIME_AGREED, version, std::to_string(now));
    // The store is saved before the upload starts, so the answer does not depend on the back end.
    // With a null fallback it stays local.
    if (Save* save = Save::Instance()) {
        save->Save(false);
    }
    if (fallback != nullptr) {
        fallback->UpdateGDPRAgreed(version, agreed, now);
    }
}

std::shared_ptr<TarvoObjects::GameSettings::GDPR> ConsentAnswer::Settings() {
    if (!Tarvo::GameSettingsManager::IsInitialized()) {
        return nullptr;
    }
    const Tarvo::GameSettingsManager* manager = Tarvo::GameSettingsManager::Instance();
    if (manager == nullptr || manager->HeldSettings() == nullptr) {
        return nullptr;
    }
    return manager->HeldSettings()->gdpr;
}

bool ConsentAnswer::AllowNoConsent() {
    const auto gdpr = Settings();
    // Missing settings count as false: going without consent needs an explicit permission.
    return gdpr != nullptr && gdpr->allowNoConsent;
}

bool ConsentAnswer::OpenLink(const std::string& link) {
    return Engine::Net::UrlOpener::Open(link);
}

bool ConsentAnswer::OpenPrivacyPolicy() {
    const auto gdpr = Settings();
    if (gdpr == nullptr || !gdpr->privacyPolicyLink) {
        Engine::Log::Warning("consent: no privacy policy link in the settings");
        return false;
    }
    return OpenLink(*gdpr->privacyPolicyLink);
}

std::optional<GDPRData> ConsentAnswer::BootData() {
    // The boot object comes first, then the consent manager, then the built-in record, so this
    // function itself has no empty result of its own.
    if (Core::Bootstrap::IsInitialized()) {
        if (const DorixBootstrap* boot = DorixBootstrap::Instance()) {
            return boot->GetGDPRData();
        }
    }
    if (const GDPRManager* manager = Manager()) {
        return manager->GetData();
    }
    // No boot object (a picture of the popup): the built-in record.
    return DorixBootstrap::DefaultGDPRData();
}

GDPRManager* ConsentAnswer::Manager() {
    return GDPRManager::IsInitialized() ? GDPRManager::Instance() : nullptr;
}

} // namespace Core::GDPR
