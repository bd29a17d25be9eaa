#pragma once

#include "core/BaseBehaviour.h"
#include "core/Event.h"

#include <string>

namespace Core::Analytics {

// Receives the attribution SDK's callbacks by method name on a persistent object and raises them as
// events.
class AppsFlyerConversionDataListener : public Utils::BaseBehaviour {
public:
    static constexpr const char* OBJECT_NAME = "AppsFlyerConversionDataListener";

    static inline Events::Event<const std::string&> OnConversionDataSuccessEvent;
    static inline Events::Event<const std::string&> OnConversionDataFailEvent;
    static inline Events::Event<const std::string&> OnAppOpenAttributionSuccessEvent;
    static inline Events::Event<const std::string&> OnAppOpenAttributionFailEvent;
    static inline Events::Event<> OnAppsFlyerStartedEvent;

    static AppsFlyerConversionDataListener* Instance();
    // Creates the persistent object once.
    static void Initialise();
    void StartListening() {}

    // The SDK's request-response notice after a start.
    static void NotifyStarted() { OnAppsFlyerStartedEvent.Send(); }

protected:
    void OnCreated() override;
    void OnDestroyed() override;
};

} // namespace Core::Analytics
