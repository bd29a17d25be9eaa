/*
 * Translates the words in a cell template into game values: one function picks the concrete effect
 * class, the other the direction. Both compare whole words and end in a neutral result, null or
 * NONE, when no word matches, so callers must handle that result.
 */
#include "gameplay/LevelBlockTemplateExtensions.h"

#include "gameplay/BlockerEffect.h"
#include "gameplay/BurnEffect.h"
#include "gameplay/RerollEffect.h"
#include "gameplay/ShifterEffect.h"
#include "gameplay/WarpEffect.h"

std::unique_ptr<Effect>
LevelBlockTemplateExtensions::CreateEffect(const DorixServerObjects::LevelBlockTemplate& blockTemplate) {
    const std::string effect = blockTemplate.effect.value_or("");
    if (effect == EFFECT_BLOCKER) {
        return std::make_unique<BlockerEffect>();
    }
    if (effect == EFFECT_RE_ROLL) {
        return std::make_unique<RerollEffect>();
    }
    if (effect == EFFECT_SHIFTER) {
        return std::make_unique<ShifterEffect>();
    }
    // The template word and the class name differ here: "death" selects BurnEffect.
    if (effect == EFFECT_DEATH) {
        return std::make_unique<BurnEffect>();
    }
    if (effect == EFFECT_WARP) {
        return std::make_unique<WarpEffect>();
    }
    return nullptr;
}

// Case matters: "up" gives UP, while "Up" matches nothing and gives NONE.
GridPiece::Direction
LevelBlockTemplateExtensions::GetDirection(const DorixServerObjects::LevelBlockTemplate& blockTemplate) {
    const std::string direction = blockTemplate.direction.value_or("");
    if (direction == "up") {
        return GridPiece::Direction::UP;
    }
    if (direction == "down") {
        return GridPiece::Direction::DOWN;
    }
    if (direction == "left") {
        return GridPiece::Direction::LEFT;
    }
    if (direction == "right") {
        return GridPiece::Direction::RIGHT;
    }
    return GridPiece::Direction::NONE;
}
