/*
 * Lets animation events play sounds and trigger haptics. OnCreated registers two named messages
 * with string arguments; the sound goes on to the audio manager as it is, while the haptic
 * argument is first parsed into a feedback type. An argument that cannot be parsed is dropped
 * without a haptic.
 */
#include "shell/AnimAudio.h"

#include "engine/Messages.h"
#include "shell/AudioManager.h"

#include <charconv>
#include <optional>
#include <string_view>

namespace Core::Utils {
namespace {

// Accepts an exact, case-sensitive name or a decimal number. "2" gives the type with value 2,
// while "2x", " 2" and an empty text give nullopt.
std::optional<HapticFeedbackManager::Type> ParseType(std::string_view text) {
    using Type = HapticFeedbackManager::Type;
    constexpr std::pair<std::string_view, Type> NAMES[] = {{"SELECTION", Type::SELECTION},
                                                           {"LIGHT_IMPACT", Type::LIGHT_IMPACT},
                                                           {"MEDIUM_IMPACT", Type::MEDIUM_IMPACT},
                                                           {"HEAVY_IMPACT", Type::HEAVY_IMPACT}};
    for (const auto& [name, type] : NAMES) {
        if (text == name) {
            return type;
        }
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use without reporting an error, so the end
    // check is needed to refuse "2x".
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    // The number is not checked against the known types; AnimEventHaptic's null check deals with a
    // type that has no generator.
    return static_cast<Type>(value);
}

} // namespace

void AnimAudio::OnCreated() {
    BaseBehaviour::OnCreated();
    Engine::Messages::Register(this, "AnimEventPlaySound",
                               [this](const std::string& sound) { AnimEventPlaySound(sound); });
    Engine::Messages::Register(this, "AnimEventHaptic", [this](const std::string& argument) {
        if (const auto type = ParseType(argument)) {
            AnimEventHaptic(*type);
        }
    });
}

void AnimAudio::AnimEventPlaySound(const std::string& sound) {
    // Without an audio manager the sound is skipped, not kept for later.
    if (Audio::AudioManager* manager = Audio::AudioManager::Instance()) {
        manager->PlayOneShot(sound, AudioChannels::CHANNEL_SFX, 1.0f);
    }
}

void AnimAudio::AnimEventHaptic(HapticFeedbackManager::Type type) {
    // Any other value does nothing.
    if (HapticFeedbackManager::HapticFeedback* generator = HapticFeedbackManager::GetGenerator(type)) {
        generator->Trigger(false);
    }
}

} // namespace Core::Utils
