/*
 * Checks and cleans analytics events before passing them to Handler. An event with parameters is
 * built in a local JsonTable, which Handler gets by pointer and which ends with the call; an event
 * without any passes null. Screen and button events are ordinary one-parameter events with fixed
 * names.
 */
#include "monetisation/Dispatcher.h"

#include "backend/JSON.h"
#include "engine/Log.h"
#include "monetisation/Handler.h"

#include <stdexcept>

namespace Core::Analytics {

namespace {

// Used for the error log: text appears without JSON quotes, other kinds as JSON, and "?" stands
// for a value that cannot be encoded.
std::string ValueText(const JsonValue& value) {
    if (value.IsString()) {
        return value.AsString();
    }
    return JSON::JsonEncode(value).value_or("?");
}

// Providers and the back end key on the names, so an empty one cannot be sent.
bool NameIsUsable(const std::string& eventName) {
    if (!eventName.empty()) {
        return true;
    }
    Engine::Log::Warning("Analytic event without a name dropped");
    return false;
}

} // namespace

void Dispatcher::FilterValue(JsonValue& value) {
    if (!value.IsString()) {
        return;
    }
    const std::string& text = value.AsString();
    if (text.find_first_of("/- ") == std::string::npos) {
        return;
    }
    // Works on a copy, because text refers into the value that is replaced below. "main-menu/shop
    // 2" becomes "main_menu_shop_2".
    std::string cleaned = text;
    for (char& c : cleaned) {
        if (c == '/' || c == '-' || c == ' ') {
            c = '_';
        }
    }
    value = JsonValue(std::move(cleaned));
}

void Dispatcher::SendEvent(const std::string& eventName) {
    if (NameIsUsable(eventName)) {
        Handler::LogEvent(eventName, nullptr);
    }
}

void Dispatcher::SendEvent(const std::string& eventName, const std::string& paramName, JsonValue paramVal) {
    if (!NameIsUsable(eventName)) {
        return;
    }
    try {
        if (paramName.empty()) {
            throw std::invalid_argument("empty parameter name");
        }
        JsonTable table;
        // The filter changes the value held in the table. paramVal is not moved from, because the
        // catch block still prints it.
        FilterValue(table.Set(paramName, paramVal));
        Handler::LogEvent(eventName, &table);
    } catch (...) {
        Engine::Log::Error("Analytic event " + eventName + " with param " + paramName + " and value " +
                           ValueText(paramVal) + " contained errors");
    }
}

void Dispatcher::SendEvent(const std::string& eventName, std::span<const Param> moreParams) {
    if (!NameIsUsable(eventName)) {
        return;
    }
    try {
        JsonTable table;
        table.Reserve(moreParams.size());
        for (const Param& param : moreParams) {
            // Checked before Set, so a second "level" cannot replace the first. The throw leaves
            // before LogEvent, so no partly filled event goes out.
            if (param.name.empty() || table.Contains(param.name)) {
                throw std::invalid_argument("repeated or empty parameter name");
            }
            FilterValue(table.Set(param.name, param.value));
        }
        Handler::LogEvent(eventName, &table);
    } catch (...) {
        Engine::Log::Error("Analytic event " + eventName + " with Param array contained errors");
    }
}

void Dispatcher::SendAdEvent(const std::string& eventName) {
    if (NameIsUsable(eventName)) {
        Handler::LogAdEvent(eventName);
    }
}

void Dispatcher::SendScreenEvent(const std::string& screenName) {
    SendEvent("uiscreen", "screen_name", JsonValue(screenName));
}

void Dispatcher::SendButtonEvent(const std::string& buttonName) {
    SendEvent("uiselect", "button_name", JsonValue(buttonName));
}

} // namespace Core::Analytics
