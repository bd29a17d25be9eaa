/*
 * Decides once per run whether the device is slow, from a stored result or a fresh measurement.
 * Queries first load the stored type into s_deviceType; StartCheck runs Probe over many frames,
 * which then stores its verdict and sends an event.
 */
#include "core/SlowDeviceCheck.h"

#include "core/RoutineRunner.h"
#include "engine/NextFrame.h"
#include "engine/Time.h"
#include "engine/storage/KeyValueStore.h"
#include "settings/GameSettingsManager.h"
#include "shell/GeneralEvents.h"

namespace Core::Utils {
namespace {

// Read without creating the settings manager: before it exists (and while the back end has sent no
// record) the built-in values stand.
const TarvoObjects::GameSettings::SlowDeviceCheckSettings* Settings() {
    if (!Tarvo::GameSettingsManager::IsInitialized()) {
        return nullptr;
    }
    Tarvo::GameSettingsManager* manager = Tarvo::GameSettingsManager::Instance();
    if (manager == nullptr || !manager->GetGameSettings()) {
        return nullptr;
    }
    return manager->GetGameSettings()->slowDeviceCheckSettings.get();
}

} // namespace

int SlowDeviceCheck::Threshold() {
    const auto* settings = Settings();
    return settings != nullptr ? settings->slowDeviceFrameThreshold : THRESHOLD;
}

int SlowDeviceCheck::FrameCount() {
    const auto* settings = Settings();
    return settings != nullptr ? settings->slowDeviceFrameCountTest : FRAME_TEST;
}

void SlowDeviceCheck::CheckDeviceType() {
    if (s_deviceType != UNKNOW) {
        return;
    }
    Engine::KeyValueStore& store = Engine::KeyValueStore::Current();
    const int threshold = Threshold();
    s_deviceType = store.GetInt(KEY_TYPE, NOTCALCULATED);
    // A result measured against another threshold is discarded. If no threshold was stored, the
    // current one is the default, so the result stands.
    if (s_deviceType != NOTCALCULATED && store.GetInt(KEY_THRESHOLD, threshold) != threshold) {
        s_deviceType = NOTCALCULATED;
    }
}

bool SlowDeviceCheck::IsSlowDevice() {
    CheckDeviceType();
    // Anything but NORMAL counts as slow, including a device not measured yet or still being
    // measured.
    return s_deviceType != NORMAL;
}

bool SlowDeviceCheck::IsCheckNeeded() {
    CheckDeviceType();
    return s_deviceType == NOTCALCULATED;
}

void SlowDeviceCheck::StartCheck(bool forceCheck) {
    if (IsCheckNeeded() || forceCheck) {
        // Set before the routine starts, so IsCheckNeeded turns false and a second unforced call
        // starts no other probe.
        s_deviceType = CALCULATING;
        RoutineRunner::Instance()->Run(Probe());
    }
}

void SlowDeviceCheck::Disable() {
    // Changes memory only; the stored result is untouched.
    s_deviceType = NORMAL;
}

Engine::Routine SlowDeviceCheck::Probe() {
    // Read once, so the threshold compared below is also the one stored, even if settings arrive
    // meanwhile.
    const int threshold = Threshold();
    const int frames = FrameCount();
    for (int c = 1; c <= frames; ++c) {
        // Moves a tenth of the way to the new frame time: 0.020 followed by 0.030 gives 0.021.
        s_deltaTime += (Engine::Time::UnscaledDeltaTime() - s_deltaTime) * 0.1f;
        // A zero frame time (the very first frame) would make the rate infinite.
        const float rate = s_deltaTime > 0.0f ? 1.0f / s_deltaTime : 0.0f;
        // Running mean in which the starting value counts as one sample: from 0, a rate of 60
        // gives 30 at c = 1, then 40 at c = 2.
        s_avgFPS = (rate + s_avgFPS * static_cast<float>(c)) / static_cast<float>(c + 1);
        co_await Engine::NextFrame{};
    }
    // An average exactly at the threshold is NORMAL.
    s_deviceType = s_avgFPS < static_cast<float>(threshold) ? SLOW : NORMAL;
    Engine::KeyValueStore& store = Engine::KeyValueStore::Current();
    store.SetInt(KEY_TYPE, s_deviceType);
    store.SetInt(KEY_THRESHOLD, threshold);
    // Sent after the result is set and stored, so listeners can query it.
    Events::GeneralEvents::SendSlowDeviceCheckedEvent();
}

void SlowDeviceCheck::ResetForTests() {
    s_deviceType = UNKNOW;
    s_deltaTime = 0.0f;
    s_avgFPS = 0.0f;
}

} // namespace Core::Utils
