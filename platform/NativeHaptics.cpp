/*
 * Passes each haptic call, with its operation and id, to one process-wide observer, and drops the
 * call while that observer is empty.
 */
#include "platform/NativeHaptics.h"

#include <utility>

namespace Platform {
namespace {

NativeHaptics::Observer& CurrentObserver() {
    static NativeHaptics::Observer observer;
    return observer;
}

void Notify(NativeHaptics::Operation operation, int id) {
    if (const NativeHaptics::Observer& observer = CurrentObserver()) {
        observer(operation, id);
    }
}

} // namespace

void NativeHaptics::_instantiateFeedbackGenerator(int id) {
    Notify(Operation::INSTANTIATE, id);
}

void NativeHaptics::_prepareFeedbackGenerator(int id) {
    Notify(Operation::PREPARE, id);
}

void NativeHaptics::_triggerFeedbackGenerator(int id) {
    Notify(Operation::TRIGGER, id);
}

void NativeHaptics::_releaseFeedbackGenerator(int id) {
    Notify(Operation::RELEASE, id);
}

NativeHaptics::Observer NativeHaptics::SetObserver(Observer observer) {
    // The exchange hands back the previous observer, so a caller can install its own and put the
    // old one back afterwards.
    return std::exchange(CurrentObserver(), std::move(observer));
}

} // namespace Platform
