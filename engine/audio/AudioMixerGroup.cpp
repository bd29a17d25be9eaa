/*
 * Gives each group a run-wide id, counted from 1, and builds its path by recursing through its
 * parents until the root.
 */
#include "engine/audio/AudioMixerGroup.h"

#include <atomic>

namespace Engine {
namespace {

std::atomic<uint64_t> s_nextGroupId{1};

} // namespace

AudioMixerGroup::AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent)
    : m_name(std::move(name)), m_parent(std::move(parent)), m_id(s_nextGroupId.fetch_add(1)) {}

std::string AudioMixerGroup::GetPath() const {
    return m_parent ? m_parent->GetPath() + "/" + m_name : m_name;
}

} // namespace Engine
