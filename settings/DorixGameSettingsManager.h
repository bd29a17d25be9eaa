#pragma once

#include "settings/DorixGameSettings.h"
#include "settings/GameSettingsManager.h"

#include <memory>

// The game's settings manager: it holds the game's settings record. The boot creates it through
// Instance before anything else reaches the manager; the base's own accessor would make a plain
// manager that holds the platform half only.
class DorixGameSettingsManager : public Tarvo::GameSettingsManager {
public:
    // None when the running manager is not the game's.
    static DorixGameSettingsManager* Instance() { return GetTypedInstance<DorixGameSettingsManager>(); }

    // The held record as the game's; it is always of that type.
    std::shared_ptr<DorixServerObjects::DorixGameSettings> GetGameSettings() const;

    bool ShowAdsIcon() const;
    // No ad before an undo for a no-ads owner, when the settings say so.
    bool ShouldBlockUndoAds() const;
    bool ShouldBlockBombAds() const;

protected:
    void Initialize() override;
    bool CanHold(const TarvoObjects::GameSettings& record) const override;
};
