#include "tests/support/GameWorld.h"

#include "core/SingletonRegistry.h"
#include "engine/Application.h"
#include "engine/Locale.h"
#include "platform/DeviceLocation.h"
#include "platform/DevicePermissions.h"
#include "platform/MediationSdk.h"
#include "settings/GameSettingsManager.h"
#include "shell/DorixBootstrap.h"

namespace TestSupport {

void PrepareTestDevice() {
    Platform::DevicePermissions::Reset();
    // The game follows the desktop's locale; tests speak English whatever the machine says.
    Engine::Locale::SetOverride("en-GB");
    Platform::DeviceLocation::Reset();
}

void ResetGameWorld(int64_t epochMillis) {
    Engine::Application::ResetForTests(Engine::ManualClock::DEFAULT_STEP, epochMillis);
    Core::Utils::SingletonRegistry::ResetAll();
    DorixBootstrap::ResetForTests();
    // The pacing rule's last ad times live in memory only: a new launch starts without them.
    Tarvo::GameSettingsManager::ResetAdTimes();
    // The mediation stand-in keeps its units and loaded ads across boots otherwise.
    Platform::MediationSdk::Reset();
    for (const auto kind :
         {Platform::MediationSdk::AdKind::INTERSTITIAL, Platform::MediationSdk::AdKind::REWARDED,
          Platform::MediationSdk::AdKind::BANNER}) {
        Platform::MediationSdk::SetDefaultLoad(kind, Platform::MediationSdk::LoadStep::NoFill());
    }
}

} // namespace TestSupport
