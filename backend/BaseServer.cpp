/*
 * Ties a request facade to its owner and gives it a group id, by which its requests can be
 * cancelled together.
 */
#include "backend/BaseServer.h"

#include "backend/RequestBaseBehaviour.h"
#include "backend/Server.h"

namespace Core::Utils {

// The counter is shared by all types: if it stands at 2, a facade named "Shop" gets the group
// "Shop2" and the next one of any type ends in 3. Without an owner no group is set and the counter
// stays.
BaseServer::BaseServer(RequestBaseBehaviour* owner, const std::string& typeName) : m_owner(owner) {
    if (owner != nullptr) {
        owner->RegisterServer(this);
        m_requestGroupId = typeName + std::to_string(s_instanceId);
        ++s_instanceId;
    }
}

BaseServer::~BaseServer() {
    if (RequestBaseBehaviour* owner = m_owner.Get()) {
        owner->UnregisterServer(this);
    }
}

void BaseServer::CancelRequests() {
    if (Tarvo::Server::IsInitialized()) {
        if (Tarvo::Server* server = Tarvo::Server::Instance()) {
            server->CancelGroupRequest(m_requestGroupId);
        }
    }
}

} // namespace Core::Utils
