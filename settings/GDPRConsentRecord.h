#pragma once

#include "backend/ServerObjectDocument.h"

#include <cstdint>

namespace TarvoObjects {

// The player's consent answers as the back end holds them.
class GDPRConsentRecord : public Tarvo::ServerObjectDocument {
public:
    // Uploadable, so a consent upload carries exactly these three keys per element.
    class Element : public Tarvo::ServerObjectBase {
    public:
        static constexpr const char* CONSENTED = "consented";
        static constexpr const char* REFUSED = "refused";

        // Which consent text version.
        Tarvo::ServerString consentID;
        // "consented" or "refused"; the back end may also answer "admin_revoked".
        Tarvo::ServerString status;
        // Epoch ms of the decision on the device.
        std::int64_t deviceTime = 0;

    protected:
        void AddMappings() override;
    };

    Tarvo::ServerArray<Tarvo::ServerRecord<Element>> consents;

protected:
    void AddMappings() override;
};

} // namespace TarvoObjects
