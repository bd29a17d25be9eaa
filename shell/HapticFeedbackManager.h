#pragma once

#include "core/BucketKeyTable.h"
#include "core/SingletonBehaviour.h"

namespace Core::Utils {

// Short tactile feedback: an on/off switch kept in the save store and seven generators addressed by
// number (selection 0, impacts 1-3, notifications 4-6). The generators talk to the platform's haptic
// layer, which on this platform accepts every call and does nothing.
class HapticFeedbackManager : public SingletonBehaviour<HapticFeedbackManager> {
public:
    enum class Type : int { SELECTION = 0, LIGHT_IMPACT = 1, MEDIUM_IMPACT = 2, HEAVY_IMPACT = 3 };

    // One generator. Every operation is skipped while the switch is off.
    class HapticFeedback {
    public:
        constexpr explicit HapticFeedback(int id) : m_id(id) {}

        void Trigger(bool stayPrepared = false);
        void Prepare();
        void Release();

        int GetId() const { return m_id; }
        bool IsReleased() const { return m_isReleased; }
        bool IsPrepared() const { return m_isPrepared; }

    protected:
        friend class HapticFeedbackManager;

        int m_id;
        bool m_isReleased = false;
        bool m_isPrepared = false;
    };

    // The notification generator: its type picks generator 4, 5 or 6.
    class HapticNotifier : public HapticFeedback {
    public:
        enum class Type : int { SUCCESS = 0, WARNING = 1, FAIL = 2 };

        constexpr explicit HapticNotifier(int id) : HapticFeedback(id) {}

        using HapticFeedback::Trigger;
        void Trigger(Type type, bool stayPrepared = false);
    };

    static constexpr const char* DONT_TRIGGER_HAPTIC_TAG = "DontTriggerHaptic";
    static constexpr const char* HAPTIC_ENABLED_KEY = SaveKeys::Haptic::HAPTIC_ENABLED;

    static HapticFeedback SELECTION_HAPTIC;
    static HapticFeedback LIGHT_IMPACT_HAPTIC;
    static HapticFeedback MEDIUM_IMPACT_HAPTIC;
    static HapticFeedback HEAVY_IMPACT_HAPTIC;
    static HapticNotifier NOTIFICATION_HAPTIC;

    static HapticFeedbackManager* Instance() { return SingletonBehaviour::Instance(); }

    bool HapticEnabled() const { return m_hapticEnabled; }
    void SetHapticEnable(bool enable, bool save = true);
    static bool DeviceSupportsHaptic();
    void ReadHapticSettingsFromBucket();
    void WriteHapticSettingsToBucket();

    // The selection or impact generator of a type; null for any other value.
    static HapticFeedback* GetGenerator(Type type);

    // The platform layer, by generator number.
    static void InstantiateFeedbackGenerator(int id);
    static void PrepareFeedbackGenerator(int id);
    static void TriggerFeedbackGenerator(int id);
    static void ReleaseFeedbackGenerator(int id);

protected:
    void Init() override;
    void OnStarted() override {}
    void OnFrame() override;

private:
    // The generators come into being on the first use of the class, in their order.
    static void EnsureGeneratorsBuilt();
    static bool IsSwitchOn();

    bool m_hapticEnabled = true;
};

// Defined here, after the class is complete, so that they are constant-initialised: no platform call
// happens before the class is first used.
constinit inline HapticFeedbackManager::HapticFeedback HapticFeedbackManager::SELECTION_HAPTIC{0};
constinit inline HapticFeedbackManager::HapticFeedback HapticFeedbackManager::LIGHT_IMPACT_HAPTIC{1};
constinit inline HapticFeedbackManager::HapticFeedback HapticFeedbackManager::MEDIUM_IMPACT_HAPTIC{2};
constinit inline HapticFeedbackManager::HapticFeedback HapticFeedbackManager::HEAVY_IMPACT_HAPTIC{3};
constinit inline HapticFeedbackManager::HapticNotifier HapticFeedbackManager::NOTIFICATION_HAPTIC{4};

} // namespace Core::Utils
