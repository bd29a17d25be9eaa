#pragma once

#include "engine/Ref.h"

#include <functional>
#include <memory>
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
    // fn, called only while this facade lives: an answer may outlive a facade without an owner.
    template <typename... Args, typename F>
    std::function<void(Args...)> WhileAlive(F fn) const {
        return [life = std::weak_ptr<const char>(m_alive), fn = std::move(fn)](Args... args) {
            if (!life.expired()) {
                fn(args...);
            }
        };
    }

    std::optional<std::string> m_requestGroupId;

private:
    Engine::Ref<RequestBaseBehaviour> m_owner;
    std::shared_ptr<const char> m_alive = std::make_shared<const char>('\0');
};

} // namespace Core::Utils
