#pragma once

#include "core/BucketKeyTable.h"
#include "engine/Routine.h"

namespace Core::Utils {

// Measures the frame rate over a number of frames and stores whether the device is slow.
class SlowDeviceCheck {
public:
    static constexpr int CALCULATING = -3;
    static constexpr int UNKNOW = -2;
    static constexpr int NOTCALCULATED = -1;
    static constexpr int SLOW = 0;
    static constexpr int NORMAL = 1;

    static constexpr const char* KEY_TYPE = SaveKeys::Plain::DEVICE_SPEED_CHECK;
    static constexpr const char* KEY_THRESHOLD = SaveKeys::Plain::DEVICE_SPEED_FRAMERATE;
    static constexpr int THRESHOLD = 28;
    static constexpr int FRAME_TEST = 100;

    static bool IsSlowDevice();
    static bool IsCheckNeeded();
    static void StartCheck(bool forceCheck = false);
    static void Disable();
    static void CheckDeviceType();

    static int DeviceType() { return s_deviceType; }
    static float AverageFPS() { return s_avgFPS; }
    // Tests: back to the start of a run.
    static void ResetForTests();

private:
    static Engine::Routine Probe();
    // The settings' threshold and frame count; the built-in ones while no settings exist yet.
    static int Threshold();
    static int FrameCount();

    static inline int s_deviceType = UNKNOW;
    static inline float s_deltaTime = 0.0f;
    static inline float s_avgFPS = 0.0f;
};

} // namespace Core::Utils
