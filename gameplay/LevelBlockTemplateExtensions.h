/*
 * Maps the words of a level's cell templates to effect objects and grid directions, without
 * holding any state.
 */
#pragma once

#include "gameplay/GridPiece.h"
#include "settings/LevelBlockTemplate.h"

#include <memory>

class Effect;

// Special cells from their templates.
class LevelBlockTemplateExtensions {
public:
    // These must equal the words in the template data; after a change here, templates with the old
    // word get no effect.
    static constexpr const char* EFFECT_BLOCKER = "blocker";
    static constexpr const char* EFFECT_RE_ROLL = "re_roll";
    static constexpr const char* EFFECT_SHIFTER = "shifter";
    static constexpr const char* EFFECT_DEATH = "death";
    static constexpr const char* EFFECT_WARP = "warp";

    // Null for an effect name that no effect matches.
    static std::unique_ptr<Effect> CreateEffect(const DorixServerObjects::LevelBlockTemplate& blockTemplate);
    // NONE for any word other than the four lower-case directions.
    static GridPiece::Direction GetDirection(const DorixServerObjects::LevelBlockTemplate& blockTemplate);

    LevelBlockTemplateExtensions() = delete;
};
