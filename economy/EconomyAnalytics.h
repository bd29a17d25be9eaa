#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// The analytics events of the economy's screens. The analytics handler fills in Send; until it does,
// events go nowhere.
class EconomyAnalytics {
public:
    using Value = std::variant<std::int64_t, std::string>;
    // In the caller's order, which is the order the event's parameters are sent in.
    using Params = std::vector<std::pair<std::string, Value>>;

    static inline std::function<void(const std::string& event, const Params& params)> Send;

    // The value of a parameter, or none.
    static const Value* Find(const Params& params, const std::string& name) {
        for (const auto& [key, value] : params) {
            if (key == name) {
                return &value;
            }
        }
        return nullptr;
    }

    static void SendEvent(const std::string& event, const Params& params) {
        if (Send) {
            Send(event, params);
        }
    }

    EconomyAnalytics() = delete;
};
