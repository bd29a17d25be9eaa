/*
 * Copies the blocker's number from its level template and builds the effect and animation names
 * from it.
 */
#include "gameplay/BlockerEffect.h"

#include <string_view>

void BlockerEffect::Initialize(GridPiece* gridPiece,
                               std::shared_ptr<const LevelBlockTemplate> blockTemplate) {
    // Read before the move below empties blockTemplate; no template counts as 0.
    m_value = blockTemplate ? blockTemplate->value : 0;
    Effect::Initialize(gridPiece, std::move(blockTemplate));
}

std::string BlockerEffect::GetEffectName() const {
    const std::string name = Effect::GetEffectName();
    return m_value > 0 ? "number_" + name : name;
}

std::string BlockerEffect::GetIdleAnimation() const {
    std::string name = ANIM_BLOCKER;
    const std::string_view slot = "{0}";
    // A value of 3 gives "Blocker3Idle".
    name.replace(name.find(slot), slot.size(), std::to_string(m_value));
    return name;
}
