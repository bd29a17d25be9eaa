#pragma once

#include "backend/BaseOptions.h"
#include "backend/QueueItem.h"
#include "settings/GDPRConsentRecord.h"

#include <memory>
#include <string>
#include <vector>

namespace TarvoRequests {

// The player's consent answers.
class GDPR {
public:
    static constexpr const char* ENDPOINT = "gdpr";
    static constexpr const char* ACTION = "consent";

    class GDPROptions : public BaseOptions {
    public:
        explicit GDPROptions(
            std::vector<std::shared_ptr<TarvoObjects::GDPRConsentRecord::Element>> consentList);
        void UpdateArgs(JsonTable& args) const override;

        std::vector<std::shared_ptr<TarvoObjects::GDPRConsentRecord::Element>> m_consentList;
    };

    // Kept on disk until answered and sent again on the next run; sent before a player id exists
    // and while requests are frozen, since the consent must reach the back end whatever its state.
    static std::string Update(const GDPROptions& options, Tarvo::ErrorCallback errorCallback,
                              Tarvo::HandlerCallback successCallback, Tarvo::HandlerCallback cacheCallback);

    GDPR() = delete;
};

} // namespace TarvoRequests
