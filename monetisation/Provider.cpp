/*
 * Gate between the code that reports events and a concrete provider: the logging operations ask
 * CanSendEvent, then pass the event to their internal counterpart or drop it silently.
 */
#include "monetisation/Provider.h"

#include <algorithm>

namespace Core::Analytics {

namespace {
bool Holds(const Provider::NameList& list, std::string_view name) {
    // An unset list holds nothing. Names must match exactly, including case.
    return list && std::find(list->begin(), list->end(), name) != list->end();
}
} // namespace

bool Provider::IsEventOnWhiteList(std::string_view name) const {
    return Holds(m_whiteList, name);
}

bool Provider::IsEventOnBlackList(std::string_view name) const {
    return Holds(m_blackList, name);
}

bool Provider::CanSendEvent(std::string_view name) const {
    // An unset white list lets every name by, but an empty one blocks them all. The black list
    // wins: with white {a, b} and black {b}, only a goes out.
    const bool white = !m_whiteList || IsEventOnWhiteList(name);
    return white && !IsEventOnBlackList(name);
}

// With both lists unset every name passes again.
void Provider::ClearLists() {
    m_whiteList.reset();
    m_blackList.reset();
}

void Provider::LogEvent(const std::string& name, const JsonTable* parameters) {
    if (CanSendEvent(name)) {
        LogEventInternal(name, parameters);
    }
}

void Provider::LogAdEvent(const std::string& name) {
    if (CanSendEvent(name)) {
        LogAdEventInternal(name);
    }
}

void Provider::LogErrorEvent(const std::string& name, const std::string& errorDescription) {
    if (CanSendEvent(name)) {
        LogErrorEventInternal(name, errorDescription);
    }
}

void Provider::StartTimedEvent(const std::string& name, const JsonTable* parameters) {
    if (CanSendEvent(name)) {
        StartTimedEventInternal(name, parameters);
    }
}

void Provider::StopTimedEvent(const std::string& name) {
    if (CanSendEvent(name)) {
        StopTimedEventInternal(name);
    }
}

} // namespace Core::Analytics
