#pragma once

#include "monetisation/GDPRData.h"
#include "settings/GameSettings.h"

#include <memory>
#include <optional>
#include <string>

namespace TarvoServer {
class GDPRServer;
}

namespace Core::GDPR {

class GDPRManager;

// What the consent popups share: the answer step, the settings they read and the links they open.
class ConsentAnswer {
public:
    // Stores the answer for version with the time now and uploads it once. Through the consent
    // manager when there is one, so can-track, the providers and the listeners follow at once;
    // otherwise straight into the store and through fallback.
    static void Write(const std::string& version, bool agreed, TarvoServer::GDPRServer* fallback);
    // The held "gdpr" settings record, or null.
    static std::shared_ptr<TarvoObjects::GameSettings::GDPR> Settings();
    static bool AllowNoConsent();
    // Only https links open (the engine's opener refuses and logs anything else).
    static bool OpenLink(const std::string& link);
    static bool OpenPrivacyPolicy();
    // The boot object's content record.
    static std::optional<GDPRData> BootData();
    // The consent manager when it runs, else null (never creates one).
    static GDPRManager* Manager();

    ConsentAnswer() = delete;
};

} // namespace Core::GDPR
