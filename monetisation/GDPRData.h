#pragma once

#include <string>
#include <vector>

namespace Core::GDPR {

// What the consent popup says and which consent it asks for; set on the boot object.
struct GDPRData {
    struct BodyLink {
        std::string bodyKey;
        std::string bodyNoTrackingKey = "GDPR.BodyNoTracking";
        std::string linkKey;
        std::string link;
    };

    std::string revokeConsentIosKey;
    std::string revokeConsentIosNoTrackingKey = "GDPR.IosRevokeConsentNoTracking";
    std::string revokeConsentAndroidKey;
    std::string titleKey;
    std::string titleNoTrackingKey = "GDPR.TitleNoTracking";
    std::string footerKey;
    std::vector<BodyLink> bodyLinks;
    // The consent id the answer is stored under.
    std::string version;
    std::string acceptButton;
    std::string privacyPolicyVersion;
};

} // namespace Core::GDPR
