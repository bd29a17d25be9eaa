#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Engine {

// One bus of a mixer. Sources play into a group; the group's level in the mixer's current snapshot,
// times its parents' levels, scales everything they play. Made only by AudioMixer::AddGroup.
class AudioMixerGroup {
public:
    AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent);

    const std::string& GetName() const { return m_name; }
    // Names from the root group down, joined by "/".
    std::string GetPath() const;
    const std::shared_ptr<AudioMixerGroup>& GetParent() const { return m_parent; }
    // Unique for the run; the backends know groups by it (0 means no group).
    uint64_t GetId() const { return m_id; }

private:
    std::string m_name;
    std::shared_ptr<AudioMixerGroup> m_parent;
    uint64_t m_id;
};

} // namespace Engine
