#pragma once

#include "settings/GameSettings.h"

#include <memory>

namespace TarvoObjects {

// Whichever ad record the server sent under the Android key wins, on every platform.
class GameSettingsExtensions {
public:
    static const std::shared_ptr<GameSettings::AdSettings>& GetAdSettings(const GameSettings& settings) {
        return settings.adSettingsAndroid ? settings.adSettingsAndroid : settings.adSettings;
    }
    static const std::shared_ptr<GameSettings::AdPlacementProviderWaterfall>&
    GetAdPlacementProviderWaterfallSettings(const GameSettings& settings) {
        return settings.adPlacementProviderWaterfallAndroid ? settings.adPlacementProviderWaterfallAndroid
                                                            : settings.adPlacementProviderWaterfall;
    }

    GameSettingsExtensions() = delete;
};

} // namespace TarvoObjects
