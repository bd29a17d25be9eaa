#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>

// The analytics events of the economy's screens. The analytics handler fills in Send; until it does,
// events go nowhere.
class EconomyAnalytics {
public:
    using Value = std::variant<std::int64_t, std::string>;
    using Params = std::map<std::string, Value>;

    static inline std::function<void(const std::string& event, const Params& params)> Send;

    static void SendEvent(const std::string& event, const Params& params) {
        if (Send) {
            Send(event, params);
        }
    }

    EconomyAnalytics() = delete;
};
