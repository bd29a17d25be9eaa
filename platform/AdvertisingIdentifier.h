#pragma once

#include <functional>
#include <string>

namespace Platform {

// The device's advertising identifier, asked for asynchronously: the answer comes later through the
// main-thread queue with the identifier, whether tracking is enabled, and an error text. A desktop
// has no such identifier, so it answers none with tracking off unless a test scripts one.
class AdvertisingIdentifier {
public:
    using Answer =
        std::function<void(const std::string& identifier, bool trackingEnabled, const std::string& error)>;

    static void Request(Answer answer);

    static void SetIdentifier(const std::string& identifier, bool trackingEnabled);
    static void Reset();
};

} // namespace Platform
