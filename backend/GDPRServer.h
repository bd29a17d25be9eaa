#pragma once

#include "backend/BaseServer.h"

#include <cstdint>
#include <string>

namespace TarvoServer {

// The consent manager's upload of the player's answers. A failure is dropped: the upload stays
// queued (and on disk) until the back end answers it.
class GDPRServer : public Core::Utils::BaseServer {
public:
    explicit GDPRServer(Core::Utils::RequestBaseBehaviour* owner);

    void UpdateGDPRAgreed(const std::string& version, bool agreed, std::int64_t time);
    void UpdatePrivacyPolicyAgreed(const std::string& version, bool agreed, std::int64_t time);
    void SendUpdatedGDPRAgreed(const std::string& version, bool agreed, std::int64_t time);
};

} // namespace TarvoServer
