#pragma once

#include "backend/BaseOptions.h"
#include "backend/QueueItem.h"

#include <string>

namespace TarvoRequests {

// The settings document: GET "games-settings", kept on disk under the id "settings".
class GameSettings {
public:
    static constexpr const char* ENDPOINT = "games-settings";
    static constexpr const char* SETTINGS_ID = "settings";

    static std::string RequestGameSettings(const BaseOptions& options, Tarvo::ErrorCallback errorCallback,
                                           Tarvo::HandlerCallback successCallback,
                                           Tarvo::HandlerCallback cacheCallback);

    GameSettings() = delete;
};

} // namespace TarvoRequests
