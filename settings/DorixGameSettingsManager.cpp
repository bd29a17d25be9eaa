/*
 * Narrows the platform's settings manager to the game's own record type and answers ad questions
 * from it. Initialize supplies a record with built-in defaults, CanHold admits only records of the
 * game's type, and the ad queries read the record held at the moment of the call.
 */
#include "settings/DorixGameSettingsManager.h"

#include "settings/SettingsHooks.h"

#include <cassert>

std::shared_ptr<DorixServerObjects::DorixGameSettings> DorixGameSettingsManager::GetGameSettings() const {
    auto settings = std::dynamic_pointer_cast<DorixServerObjects::DorixGameSettings>(
        Tarvo::GameSettingsManager::GetGameSettings());
    assert(settings && "the game's manager holds the game's settings record");
    return settings;
}

void DorixGameSettingsManager::Initialize() {
    m_gameSettings = std::make_shared<DorixServerObjects::DorixGameSettings>();
}

bool DorixGameSettingsManager::CanHold(const TarvoObjects::GameSettings& record) const {
    return dynamic_cast<const DorixServerObjects::DorixGameSettings*>(&record) != nullptr;
}

bool DorixGameSettingsManager::ShowAdsIcon() const {
    return GetGameSettings()->adsIconOn;
}

bool DorixGameSettingsManager::ShouldBlockUndoAds() const {
    // Free ad time plays no part here, unlike in ShouldBlockBombAds: only switched-off ads count.
    return GetGameSettings()->noAdsGivesFreeUndo16 && !Tarvo::SettingsHooks::Current().AdsEnabled();
}

bool DorixGameSettingsManager::ShouldBlockBombAds() const {
    if (!GetGameSettings()->noAdsGivesFreeBomb) {
        return false;
    }
    const Tarvo::SettingsHooks& hooks = Tarvo::SettingsHooks::Current();
    return !hooks.AdsEnabled() || hooks.DoesUserHaveFreeAdTime();
}
