#pragma once

#include "core/BaseBehaviour.h"
#include "engine/Ref.h"

#include <vector>

namespace Engine {
class RectTransform;
}

// One tray of the shuffle's reel: the slots its pieces sit in. The tray in play is one of them; a
// shuffle stacks nine filler trays and the result above it and scrolls the reel down to the result.
// The paid-rotation widgets stay on the tray itself, outside the reel: every reel tray has its slots
// in the same places.
class ShuffleTray : public Core::Utils::BaseBehaviour {
public:
    void SetSpawnPoints(const std::vector<Engine::RectTransform*>& slots);
    std::vector<Engine::RectTransform*> GetSpawnPoints() const;

private:
    std::vector<Engine::Ref<Engine::RectTransform>> m_spawnPoints;
};
