/*
 * Holds groups and snapshots and turns a snapshot into one gain per group. TransitionToSnapshot
 * records the snapshot, then pushes each group's effective gain to the backend. AddGroup and a
 * snapshot's SetLevel push nothing, so their changes need another transition to reach it.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/Log.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioMixerSnapshot.h"

#include <algorithm>

namespace Engine {

AudioMixer::AudioMixer(std::string name) : m_name(std::move(name)) {}

// Defined here, where AudioMixerSnapshot is complete; the header only declares it, and unique_ptr
// must be able to delete it.
AudioMixer::~AudioMixer() = default;

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(std::string name,
                                                      const std::shared_ptr<AudioMixerGroup>& parent) {
    // As a parent must already be listed, parents come before their children and the chain upwards
    // cannot loop.
    if (parent && std::find(m_groups.begin(), m_groups.end(), parent) == m_groups.end()) {
        Log::Error("AudioMixer " + m_name + ": the parent of group " + name + " is not one of its groups");
        return nullptr;
    }
    auto group = std::make_shared<AudioMixerGroup>(std::move(name), parent);
    m_groups.push_back(group);
    return group;
}

AudioMixerSnapshot* AudioMixer::AddSnapshot(std::string name) {
    m_snapshots.push_back(std::make_unique<AudioMixerSnapshot>(*this, std::move(name)));
    // The pointer survives later additions: the vector moves its unique_ptrs, not the snapshots.
    return m_snapshots.back().get();
}

std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
    std::vector<std::shared_ptr<AudioMixerGroup>> found;
    for (const auto& group : m_groups) {
        // A plain substring match, so "SFX" also finds "Master/SFX/Steps".
        if (subPath.empty() || group->GetPath().find(subPath) != std::string::npos) {
            found.push_back(group);
        }
    }
    return found;
}

AudioMixerSnapshot* AudioMixer::FindSnapshot(std::string_view name) const {
    for (const auto& snapshot : m_snapshots) {
        // With duplicate names the one added first wins.
        if (snapshot->GetName() == name) {
            return snapshot.get();
        }
    }
    return nullptr;
}

void AudioMixer::TransitionToSnapshot(const AudioMixerSnapshot* snapshot) {
    if (snapshot == nullptr || &snapshot->GetAudioMixer() != this) {
        Log::Error("AudioMixer " + m_name + ": not a snapshot of this mixer");
        return;
    }
    // Must be set before the loop, because GetEffectiveGain reads it.
    m_current = snapshot;
    AudioBackend& backend = Audio::GetBackend();
    for (const auto& group : m_groups) {
        backend.SetGroupGain(group->GetId(), GetEffectiveGain(*group));
    }
}

float AudioMixer::GetEffectiveGain(const AudioMixerGroup& group) const {
    if (m_current == nullptr) {
        return 1.0f;
    }
    float gain = 1.0f;
    // A group at 0.8 under a root at 0.5 gets 0.8 * 0.5 = 0.4.
    for (const AudioMixerGroup* g = &group; g != nullptr; g = g->GetParent().get()) {
        gain *= m_current->GetLevel(*g);
    }
    return gain;
}

} // namespace Engine
