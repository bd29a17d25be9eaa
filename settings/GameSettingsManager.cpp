#include "settings/GameSettingsManager.h"

namespace Tarvo {

void GameSettingsManager::Init() {
    Initialize();
}

void GameSettingsManager::Initialize() {
    m_gameSettings = std::make_shared<TarvoObjects::GameSettings>();
}

} // namespace Tarvo
