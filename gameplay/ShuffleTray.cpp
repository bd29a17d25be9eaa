/*
 * Stores a tray's slots as references and returns them as raw pointers in the same order.
 */
#include "gameplay/ShuffleTray.h"

#include "engine/ui/RectTransform.h"

void ShuffleTray::SetSpawnPoints(const std::vector<Engine::RectTransform*>& slots) {
    m_spawnPoints.assign(slots.begin(), slots.end());
}

std::vector<Engine::RectTransform*> ShuffleTray::GetSpawnPoints() const {
    std::vector<Engine::RectTransform*> slots;
    slots.reserve(m_spawnPoints.size());
    for (const Engine::Ref<Engine::RectTransform>& ref : m_spawnPoints) {
        // An empty reference keeps its place as null, so indices still match.
        slots.push_back(ref.Get());
    }
    return slots;
}
