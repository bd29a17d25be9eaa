#include "settings/DorixGameSettingsManager.h"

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
