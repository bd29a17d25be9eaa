/*
 * Passes events on to the platform's app-event logger, converting each parameter to a type the SDK
 * accepts. While the SDK is not initialised, events are dropped here, not queued. Ad events carry
 * only their name.
 */
#include "monetisation/FacebookProvider.h"

#include "backend/JsonValue.h"
#include "platform/AppEventLogger.h"

#include <stdexcept>

namespace Core::Analytics {

namespace {

// The SDK takes text, whole numbers, floating-point numbers and booleans; anything else cannot go.
Platform::AppEventLogger::Value ToSdkValue(const JsonValue& value) {
    switch (value.Kind()) {
    case JsonKind::String:
        return value.AsString();
    case JsonKind::Bool:
        return value.AsBool();
    // Both integer kinds go out as the wider one, and both floating-point kinds below as double.
    case JsonKind::Int:
    case JsonKind::Long:
        return value.AsLong();
    case JsonKind::Float:
    case JsonKind::Double:
        return value.AsDouble();
    default:
        throw std::invalid_argument("not an app-event value");
    }
}

} // namespace

void FacebookProvider::LogAdEventInternal(const std::string& name) {
    if (Platform::AppEventLogger::IsInitialized()) {
        Platform::AppEventLogger::LogAppEvent(name);
    }
}

void FacebookProvider::LogEventInternal(const std::string& name, const JsonTable* parameters) {
    if (!Platform::AppEventLogger::IsInitialized()) {
        return;
    }
    if (parameters == nullptr) {
        Platform::AppEventLogger::LogAppEvent(name);
        return;
    }
    try {
        Platform::AppEventLogger::Parameters copy;
        copy.reserve(parameters->Size());
        for (const auto& [key, value] : *parameters) {
            copy.emplace_back(key, ToSdkValue(value));
        }
        Platform::AppEventLogger::LogAppEvent(name, copy);
    } catch (...) {
        // One value that cannot be converted costs the event all its parameters, but not the event
        // itself: a level number beside a nested list is logged as the bare name.
        Platform::AppEventLogger::LogAppEvent(name);
    }
}

} // namespace Core::Analytics
