/*
 * Builds a named reference, marked main, with no clip yet.
 */
#include "shell/AudioClipReference.h"

namespace Core::Audio {

AudioClipReference::AudioClipReference(std::string clipName, int unused)
    : name(std::move(clipName)), isMain(true) {
    (void)unused;
}

} // namespace Core::Audio
