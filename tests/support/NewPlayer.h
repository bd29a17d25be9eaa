#pragma once

#include "backend/ResponseObjectHandler.h"
#include "backend/Users.h"

#include <functional>
#include <memory>
#include <optional>

namespace TestSupport {

// A new player made on the back end and not adopted on this device: the create call's answer, or null
// when none came while `wait` ran frames until its condition held. The answer lands in shared storage,
// so one that comes after the wait gave up writes nowhere dead.
inline std::shared_ptr<Tarvo::ResponseObjectHandler>
CreatePlayer(const std::function<bool(const std::function<bool()>&)>& wait) {
    auto created = std::make_shared<std::shared_ptr<Tarvo::ResponseObjectHandler>>();
    TarvoRequests::Users::CreateUser(
        "en", nullptr,
        [created](const std::shared_ptr<Tarvo::ResponseObjectHandler>& answer) { *created = answer; },
        nullptr, std::nullopt);
    wait([created] { return *created != nullptr; });
    return *created;
}

} // namespace TestSupport
