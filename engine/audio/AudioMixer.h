#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class AudioMixerGroup;
class AudioMixerSnapshot;

// Groups (buses) in a fixed order and snapshots of their levels; an authored asset, shared by the
// objects that use it. Moving to a snapshot hands every group's resulting gain to the audio backend.
class AudioMixer {
public:
    explicit AudioMixer(std::string name);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    const std::string& GetName() const { return m_name; }

    // Appended after the groups added so far; parent must be a group of this mixer (or none).
    std::shared_ptr<AudioMixerGroup> AddGroup(std::string name,
                                              const std::shared_ptr<AudioMixerGroup>& parent = nullptr);
    AudioMixerSnapshot* AddSnapshot(std::string name);

    // The groups whose path ("Master/SFX") contains subPath, in mixer order; every group for "".
    std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(std::string_view subPath) const;
    const std::vector<std::shared_ptr<AudioMixerGroup>>& GetGroups() const { return m_groups; }
    AudioMixerSnapshot* FindSnapshot(std::string_view name) const;

    // Null until the first transition.
    const AudioMixerSnapshot* GetCurrentSnapshot() const { return m_current; }
    void TransitionToSnapshot(const AudioMixerSnapshot* snapshot);
    // The group's level in the current snapshot times its parents' levels; 1 before any snapshot.
    float GetEffectiveGain(const AudioMixerGroup& group) const;

private:
    std::string m_name;
    std::vector<std::shared_ptr<AudioMixerGroup>> m_groups;
    std::vector<std::unique_ptr<AudioMixerSnapshot>> m_snapshots;
    const AudioMixerSnapshot* m_current = nullptr;
};

} // namespace Engine
