#pragma once

#include "core/SingletonBehaviour.h"
#include "settings/GameSettings.h"

#include <cstdint>
#include <memory>

namespace Tarvo {

// Holds the remote settings record that every feature reads. It starts as the built-in record and
// is replaced whole by each adopted answer, so readers ask for it when they need it rather than
// keeping nested parts of an old copy.
class GameSettingsManager : public Core::Utils::SingletonBehaviour<GameSettingsManager> {
public:
    static constexpr std::int64_t GAME_SETTINGS_REQUEST_DELAY = 600000;
    static constexpr std::int64_t GAME_SETTINGS_REQUEST_CACHE_TIME = 540000;

    static GameSettingsManager* Instance() { return SingletonBehaviour::Instance(); }

    // The held record, at once; never empty once the manager exists.
    const std::shared_ptr<TarvoObjects::GameSettings>& GetGameSettings() const { return m_gameSettings; }
    bool HasSettings() const { return m_hasSettings; }

protected:
    void Init() override;
    // Installs the built-in record.
    virtual void Initialize();

    std::shared_ptr<TarvoObjects::GameSettings> m_gameSettings;
    // Epoch ms of the last successful fetch.
    std::int64_t m_lastGameSettingsRequestTime = 0;
    bool m_requestSent = false;
    // A copy from the back end has been adopted.
    bool m_hasSettings = false;
};

} // namespace Tarvo
