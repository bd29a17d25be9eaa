#pragma once

#include "backend/JsonValue.h"

#include <initializer_list>
#include <span>
#include <string>

namespace Core::Analytics {

// The one call every feature makes to report what the player does. Never blocks or fails the caller.
class Dispatcher {
public:
    // One named parameter; the value is text, an integer, a boolean or a floating-point number.
    struct Param {
        Param() = default;
        Param(std::string paramName, JsonValue paramValue)
            : name(std::move(paramName)), value(std::move(paramValue)) {}

        std::string name;
        JsonValue value;
    };

    static void SendEvent(const std::string& eventName);
    static void SendEvent(const std::string& eventName, const std::string& paramName, JsonValue paramVal);
    // The pairs in order; a repeated or empty name drops the whole event.
    static void SendEvent(const std::string& eventName, std::initializer_list<Param> moreParams) {
        SendEvent(eventName, std::span<const Param>(moreParams.begin(), moreParams.size()));
    }
    static void SendEvent(const std::string& eventName, std::span<const Param> moreParams);
    static void SendAdEvent(const std::string& eventName);
    static void SendScreenEvent(const std::string& screenName);
    static void SendButtonEvent(const std::string& buttonName);

    // Text values have each "/", "-" and " " replaced by "_"; other values pass unchanged.
    static void FilterValue(JsonValue& value);

    Dispatcher() = delete;
};

} // namespace Core::Analytics
