/*
 * Plays short haptic pulses through the platform layer, on request and when a press lands on a
 * selectable control. Trigger, Prepare and Release first make sure the generators are built, then
 * stop if the switch is off, and only then call the platform by generator number. The switch
 * belongs to the manager instance and is loaded from the save store in Init, while the generators
 * and their built flag are static and shared by all callers.
 */
#include "shell/HapticFeedbackManager.h"

#include "core/SaveDataManager.h"
#include "core/SingletonRegistry.h"
#include "engine/GameObject.h"
#include "engine/input/Pointer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "monetisation/Dispatcher.h"
#include "platform/NativeHaptics.h"

#include <array>

namespace Core::Utils {
namespace {

// True once the platform generators have been requested for this run; the reset registered below
// clears it.
bool s_generatorsBuilt = false;

// The mouse button or any finger went down this frame.
bool PointerWentDown() {
    for (int id = 0; id < Engine::Pointer::MAX_POINTERS; ++id) {
        if (Engine::Pointer::WentDown(id)) {
            return true;
        }
    }
    return false;
}

std::array<HapticFeedbackManager::HapticFeedback*, 5> Generators() {
    return {&HapticFeedbackManager::SELECTION_HAPTIC, &HapticFeedbackManager::LIGHT_IMPACT_HAPTIC,
            &HapticFeedbackManager::MEDIUM_IMPACT_HAPTIC, &HapticFeedbackManager::HEAVY_IMPACT_HAPTIC,
            &HapticFeedbackManager::NOTIFICATION_HAPTIC};
}

} // namespace

// Cheap to repeat, so whichever entry point runs first can call it. The generator objects are
// static and outlive a restart, which is why their flags are cleared here before the platform
// call.
void HapticFeedbackManager::EnsureGeneratorsBuilt() {
    if (s_generatorsBuilt) {
        return;
    }
    // The function-local static registers the reset once per process, although this point is
    // reached again after a reset.
    static const bool registered = [] {
        // A test that boots the game again starts from unbuilt generators, as a new run does.
        SingletonRegistry::Register([] { s_generatorsBuilt = false; });
        return true;
    }();
    (void)registered;
    s_generatorsBuilt = true;
    for (HapticFeedback* generator : Generators()) {
        generator->m_isReleased = false;
        generator->m_isPrepared = false;
        InstantiateFeedbackGenerator(generator->m_id);
    }
}

// Having no manager instance counts as off, so a generator used before the manager exists stays
// silent instead of reading through a null pointer.
bool HapticFeedbackManager::IsSwitchOn() {
    const HapticFeedbackManager* manager = Instance();
    return manager != nullptr && manager->m_hapticEnabled;
}

void HapticFeedbackManager::Init() {
    EnsureGeneratorsBuilt();
    ReadHapticSettingsFromBucket();
}

// A press gives one pulse, on the frame it goes down, and only if the selected object has a
// Selectable and lacks the opt-out tag.
void HapticFeedbackManager::OnFrame() {
    SingletonBehaviour::OnFrame();
    if (!m_hapticEnabled || !PointerWentDown()) {
        return;
    }
    // The press has already made its control the selected object this frame.
    const Engine::GameObject* selected = Engine::EventSystem::GetSelected();
    if (selected != nullptr && selected->GetComponent<Engine::Selectable>() != nullptr &&
        !selected->CompareTag(DONT_TRIGGER_HAPTIC_TAG)) {
        SELECTION_HAPTIC.Trigger(false);
    }
}

// With save false the new value lives only in this object, and the next read from the bucket
// replaces it with the stored one.
void HapticFeedbackManager::SetHapticEnable(bool enable, bool save) {
    m_hapticEnabled = enable;
    // Sent also when the value does not change.
    Core::Analytics::Dispatcher::SendEvent("haptic_toggled", "status", JsonValue(enable ? "on" : "off"));
    if (save) {
        WriteHapticSettingsToBucket();
    }
}

bool HapticFeedbackManager::DeviceSupportsHaptic() {
    return Platform::NativeHaptics::DeviceSupportsHaptic();
}

// Passes true as the default, so haptics start on when no choice has been saved.
void HapticFeedbackManager::ReadHapticSettingsFromBucket() {
    m_hapticEnabled = SaveDataManager::GetBool(HAPTIC_ENABLED_KEY, true);
}

void HapticFeedbackManager::WriteHapticSettingsToBucket() {
    SaveDataManager::SetBool(HAPTIC_ENABLED_KEY, m_hapticEnabled);
}

HapticFeedbackManager::HapticFeedback* HapticFeedbackManager::GetGenerator(Type type) {
    switch (type) {
    case Type::SELECTION:
        return &SELECTION_HAPTIC;
    case Type::LIGHT_IMPACT:
        return &LIGHT_IMPACT_HAPTIC;
    case Type::MEDIUM_IMPACT:
        return &MEDIUM_IMPACT_HAPTIC;
    case Type::HEAVY_IMPACT:
        return &HEAVY_IMPACT_HAPTIC;
    }
    // Reached when a number outside 0 to 3, such as 4, was cast to Type; callers must check for
    // null.
    return nullptr;
}

void HapticFeedbackManager::InstantiateFeedbackGenerator(int id) {
    Platform::NativeHaptics::_instantiateFeedbackGenerator(id);
}

void HapticFeedbackManager::PrepareFeedbackGenerator(int id) {
    Platform::NativeHaptics::_prepareFeedbackGenerator(id);
}

void HapticFeedbackManager::TriggerFeedbackGenerator(int id) {
    Platform::NativeHaptics::_triggerFeedbackGenerator(id);
}

void HapticFeedbackManager::ReleaseFeedbackGenerator(int id) {
    Platform::NativeHaptics::_releaseFeedbackGenerator(id);
}

void HapticFeedbackManager::HapticFeedback::Trigger(bool stayPrepared) {
    EnsureGeneratorsBuilt();
    if (!IsSwitchOn()) {
        return;
    }
    if (m_isReleased) {
        InstantiateFeedbackGenerator(m_id);
    }
    TriggerFeedbackGenerator(m_id);
    // Cleared before the optional Prepare, which sets it again; in the other order a generator
    // asked to stay prepared would be marked as unprepared.
    m_isPrepared = false;
    if (stayPrepared) {
        Prepare();
    }
}

void HapticFeedbackManager::HapticFeedback::Prepare() {
    EnsureGeneratorsBuilt();
    if (!IsSwitchOn()) {
        return;
    }
    if (m_isReleased) {
        InstantiateFeedbackGenerator(m_id);
    }
    PrepareFeedbackGenerator(m_id);
    m_isPrepared = true;
}

void HapticFeedbackManager::HapticFeedback::Release() {
    EnsureGeneratorsBuilt();
    if (!IsSwitchOn()) {
        return;
    }
    ReleaseFeedbackGenerator(m_id);
    m_isReleased = true;
}

// Shifts the id for the length of the base call and then puts it back. FAIL gives 4 + 2 = 6, so
// the base class triggers generator 6; without the subtraction the next FAIL would ask for 8.
void HapticFeedbackManager::HapticNotifier::Trigger(Type type, bool stayPrepared) {
    const int offset = static_cast<int>(type);
    m_id += offset;
    HapticFeedback::Trigger(stayPrepared);
    m_id -= offset;
}

} // namespace Core::Utils
