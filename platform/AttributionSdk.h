#pragma once

#include <functional>
#include <map>
#include <string>

namespace Platform {

// Desktop stand-in for the install-attribution SDK. It keeps only the state the game relies on
// (initialised, started); a start is reported back through the main-thread queue, never inside the
// call. Calls reach an observer when a test installs one (tests/support has a recorder).
class AttributionSdk {
public:
    enum class Operation { INIT, SET_CUSTOMER_USER_ID, START, STOP, IN_APP_EVENT };
    struct Call {
        Operation operation;
        std::string text;                          // key, user id or event name
        std::map<std::string, std::string> values; // in-app event values
    };
    using Observer = std::function<void(const Call&)>;
    using StartedCallback = std::function<void()>;

    static void InitSDK(const std::string& devKey, const std::string& appId);
    static void SetCustomerUserId(const std::string& id);
    // started is called once, later, from the main-thread queue.
    static void StartSDK(StartedCallback started);
    static void StopSDK(bool isSDKStopped);
    static void SendEvent(const std::string& eventName, const std::map<std::string, std::string>& values);

    static bool IsInitialized();
    static bool IsStarted();

    static Observer SetObserver(Observer observer);
    static void Reset();
};

} // namespace Platform
