/*
 * Turns a consent answer into a one-element record and hands it to the GDPR update request. Both
 * public entry points end in SendUpdatedGDPRAgreed with the same arguments, so only the version
 * text tells a privacy policy answer from a GDPR one.
 */
#include "backend/GDPRServer.h"

#include "backend/requests/GDPR.h"
#include "core/Debugger.h"
#include "core/SharedSystems.h"

namespace TarvoServer {

GDPRServer::GDPRServer(Core::Utils::RequestBaseBehaviour* owner) : BaseServer(owner, "GDPRServer") {}

void GDPRServer::UpdateGDPRAgreed(const std::string& version, bool agreed, std::int64_t time) {
    SendUpdatedGDPRAgreed(version, agreed, time);
}

void GDPRServer::UpdatePrivacyPolicyAgreed(const std::string& version, bool agreed, std::int64_t time) {
    SendUpdatedGDPRAgreed(version, agreed, time);
}

void GDPRServer::SendUpdatedGDPRAgreed(const std::string& version, bool agreed, std::int64_t time) {
    Core::Debugging::Debugger::Log("gdpr (" + version + ") agreed: " + (agreed ? "True" : "False") +
                                       ", at time: " + std::to_string(time),
                                   SharedSystems::GDPR);
    auto element = std::make_shared<TarvoObjects::GDPRConsentRecord::Element>();
    element->consentID = version;
    element->status = agreed ? TarvoObjects::GDPRConsentRecord::Element::CONSENTED
                             : TarvoObjects::GDPRConsentRecord::Element::REFUSED;
    // The time is passed on as the caller gave it, with no conversion of unit or zone.
    element->deviceTime = time;
    TarvoRequests::GDPR::Update(
        TarvoRequests::GDPR::GDPROptions({element}), nullptr,
        [](const std::shared_ptr<Tarvo::ResponseObjectHandler>&) {
            Core::Debugging::Debugger::Log("GDPRSuccess", SharedSystems::GDPR);
        },
        nullptr);
}

} // namespace TarvoServer
