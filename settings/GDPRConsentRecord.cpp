/*
 * Maps the consent document: the common document keys first, then the list of answers.
 */
#include "settings/GDPRConsentRecord.h"

namespace TarvoObjects {

void GDPRConsentRecord::AddMappings() {
    ServerObjectDocument::AddMappings();
    AddMapping({
        {"consents", &GDPRConsentRecord::consents},
    });
}

void GDPRConsentRecord::Element::AddMappings() {
    // The third argument marks each key as uploadable.
    AddMapping({
        {"consent_id", &Element::consentID, true},
        {"status", &Element::status, true},
        {"device_time", &Element::deviceTime, true},
    });
}

} // namespace TarvoObjects
