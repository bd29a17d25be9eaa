#pragma once

#include "engine/Ref.h"

#include <optional>
#include <string>

namespace Core::Utils {

class RequestBaseBehaviour;

// The base of every request facade. A facade with an owner stamps its requests with a group of
// its own, which the owner cancels when it is destroyed.
class BaseServer {
public:
    explicit BaseServer(RequestBaseBehaviour* owner, const std::string& typeName);
    virtual ~BaseServer();
    BaseServer(const BaseServer&) = delete;
    BaseServer& operator=(const BaseServer&) = delete;

    const std::optional<std::string>& GetRequestGroup() const { return m_requestGroupId; }
    void CancelRequests();

    static inline int s_instanceId = 0;

protected:
    std::optional<std::string> m_requestGroupId;

private:
    Engine::Ref<RequestBaseBehaviour> m_owner;
};

} // namespace Core::Utils
