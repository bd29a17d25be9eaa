/*
 * Hands out rising voice ids from 1, leaving 0 for failure.
 */
#include "engine/audio/AudioBackend.h"

#include <atomic>

namespace Engine {

AudioBackend::VoiceId AudioBackend::NextVoiceId() {
    static std::atomic<VoiceId> s_next{1};
    return s_next.fetch_add(1);
}

} // namespace Engine
