#pragma once

#include "tests/support/loopback/LoopbackBackend.h"

#include <map>
#include <mutex>
#include <string>

namespace TestSupport {

// "users/facebook-authenticate": the player that owns a social account, with its creation key, or
// code 401 when no player owns it.
class LoopbackFacebook : public LoopbackBackend::Feature {
public:
    explicit LoopbackFacebook(LoopbackBackend& backend);

    // The back end knows the social account as that player's.
    void Link(const std::string& facebookId, const std::string& playerId);

private:
    LoopbackBackend& m_backend;
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_owners;
};

} // namespace TestSupport
