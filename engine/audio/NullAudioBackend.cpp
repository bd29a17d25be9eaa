/*
 * Keeps a record of each started voice in a list that only Clear empties. StartVoice appends the
 * record and maps its id to its position; the other voice calls look it up through Find. Stopping
 * only marks a record, so the stored positions stay valid.
 */
#include "engine/audio/NullAudioBackend.h"

#include "engine/audio/AudioClip.h"

namespace Engine {

AudioBackend::VoiceId NullAudioBackend::StartVoice(const VoiceStart& start) {
    if (!start.clip) {
        return 0;
    }
    Voice voice;
    voice.id = NextVoiceId();
    voice.clipName = start.clip->GetName();
    voice.sourceId = start.sourceId;
    voice.groupId = start.groupId;
    voice.volume = start.volume;
    voice.loop = start.loop;
    voice.delaySamples = start.delaySamples;
    // Taken before the push, so the size is the position the new voice will get.
    m_index[voice.id] = m_voices.size();
    m_voices.push_back(voice);
    return voice.id;
}

void NullAudioBackend::StopVoice(VoiceId voice) {
    if (Voice* v = Find(voice)) {
        v->stopped = true;
    }
}

void NullAudioBackend::SetVoicePaused(VoiceId voice, bool paused) {
    // A stopped voice keeps the state it had when it stopped.
    if (Voice* v = Find(voice); v != nullptr && !v->stopped) {
        v->paused = paused;
    }
}

void NullAudioBackend::SetVoiceVolume(VoiceId voice, float volume) {
    if (Voice* v = Find(voice); v != nullptr && !v->stopped) {
        v->volume = volume;
    }
}

void NullAudioBackend::SetVoiceLooping(VoiceId voice, bool loop, double) {
    if (Voice* v = Find(voice); v != nullptr && !v->stopped) {
        v->loop = loop;
    }
}

void NullAudioBackend::SetGroupGain(uint64_t groupId, float gain) {
    m_groupGains[groupId] = gain;
}

const NullAudioBackend::Voice* NullAudioBackend::FindVoice(VoiceId voice) const {
    return const_cast<NullAudioBackend*>(this)->Find(voice);
}

// The pointers lead into m_voices, so a later StartVoice or Clear can leave them dangling.
std::vector<const NullAudioBackend::Voice*> NullAudioBackend::VoicesOfSource(uint64_t sourceId) const {
    std::vector<const Voice*> found;
    for (const Voice& voice : m_voices) {
        if (voice.sourceId == sourceId) {
            found.push_back(&voice);
        }
    }
    return found;
}

float NullAudioBackend::GroupGain(uint64_t groupId) const {
    const auto it = m_groupGains.find(groupId);
    return it != m_groupGains.end() ? it->second : 1.0f;
}

float NullAudioBackend::EffectiveVolume(const Voice& voice) const {
    // Group 0 means no group. Volume 0.5, group gain 0.5 and master gain 0.8 give 0.2.
    return voice.volume * (voice.groupId != 0 ? GroupGain(voice.groupId) : 1.0f) * m_masterGain;
}

// List and index must be emptied together. The master gain is kept.
void NullAudioBackend::Clear() {
    m_voices.clear();
    m_groupGains.clear();
    m_index.clear();
}

NullAudioBackend::Voice* NullAudioBackend::Find(VoiceId voice) {
    const auto it = m_index.find(voice);
    return it != m_index.end() ? &m_voices[it->second] : nullptr;
}

} // namespace Engine
