#include "platform/NativeHaptics.h"

namespace Platform {
namespace {

std::vector<NativeHaptics::Call>& Recorded() {
    static std::vector<NativeHaptics::Call> calls;
    return calls;
}

} // namespace

void NativeHaptics::_instantiateFeedbackGenerator(int id) {
    Recorded().push_back({Operation::INSTANTIATE, id});
}

void NativeHaptics::_prepareFeedbackGenerator(int id) {
    Recorded().push_back({Operation::PREPARE, id});
}

void NativeHaptics::_triggerFeedbackGenerator(int id) {
    Recorded().push_back({Operation::TRIGGER, id});
}

void NativeHaptics::_releaseFeedbackGenerator(int id) {
    Recorded().push_back({Operation::RELEASE, id});
}

const std::vector<NativeHaptics::Call>& NativeHaptics::Calls() {
    return Recorded();
}

void NativeHaptics::Reset() {
    Recorded().clear();
}

} // namespace Platform
