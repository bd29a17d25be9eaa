/*
 * Splits the logging operations in two: callers use the plain method, which checks the lists, and
 * a derived class fills in the Internal one, which does the work. Session calls and the user id
 * pass no list check. The lists belong to the provider object, so two providers can let different
 * events through.
 */
#pragma once

#include "backend/JsonTable.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Core::Analytics {

// Base of every analytics provider. The gated operations call the internal ones only for events the
// provider's sampling lists let through.
class Provider {
public:
    using NameList = std::optional<std::vector<std::string>>;

    // Virtual, so that deleting through a Provider pointer also destroys the derived part.
    virtual ~Provider() = default;

    virtual void StartSession() = 0;
    virtual void FlushSession() = 0;
    // Calling an Internal method directly skips the lists.
    virtual void LogAdEventInternal(const std::string& name) = 0;
    // parameters is null for an event without parameters.
    virtual void LogEventInternal(const std::string& name, const JsonTable* parameters) = 0;
    virtual void LogErrorEventInternal(const std::string& name, const std::string& errorDescription) = 0;
    virtual void StartTimedEventInternal(const std::string& name, const JsonTable* parameters) = 0;
    virtual void StopTimedEventInternal(const std::string& name) = 0;
    virtual void SetUserId(const std::optional<std::string>& userId) { m_userId = userId; }

    // An unset name (null) matches no sampling entry.
    const std::optional<std::string>& GetName() const { return m_providerName; }
    const std::optional<std::string>& GetUserId() const { return m_userId; }

    bool CanSendEvent(std::string_view name) const;
    bool IsEventOnWhiteList(std::string_view name) const;
    bool IsEventOnBlackList(std::string_view name) const;
    // Replaces the whole list. Null lifts the limit, while an empty list lets nothing through.
    void SetWhiteList(NameList list) { m_whiteList = std::move(list); }
    // Here null and an empty list do the same: nothing is blocked.
    void SetBlackList(NameList list) { m_blackList = std::move(list); }
    void ClearLists();
    const NameList& WhiteList() const { return m_whiteList; }
    const NameList& BlackList() const { return m_blackList; }

    // Not virtual, so a call through Provider always passes the check.
    void LogEvent(const std::string& name, const JsonTable* parameters);
    void LogAdEvent(const std::string& name);
    void LogErrorEvent(const std::string& name, const std::string& errorDescription);
    void StartTimedEvent(const std::string& name, const JsonTable* parameters);
    void StopTimedEvent(const std::string& name);

protected:
    explicit Provider(std::optional<std::string> name) : m_providerName(std::move(name)) {}

    std::optional<std::string> m_providerName;
    std::optional<std::string> m_userId;
    NameList m_whiteList;
    NameList m_blackList;
};

} // namespace Core::Analytics
