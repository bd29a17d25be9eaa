#pragma once

#include "engine/Ref.h"
#include "gameplay/GridPiece.h"
#include "settings/LevelBlockTemplate.h"

#include <functional>
#include <memory>
#include <string>

class Dice;

// What a special cell does, owned by its cell. Idle until TryBegin finds a die; active from Begin to
// EndEffect, while the turn waits for it.
class Effect {
public:
    using LevelBlockTemplate = DorixServerObjects::LevelBlockTemplate;

    virtual ~Effect() = default;

    virtual void Initialize(GridPiece* gridPiece, std::shared_ptr<const LevelBlockTemplate> blockTemplate);
    virtual void Cleanup() {}
    // Added to the totals of the cell's row and column.
    virtual int GetValue() const { return 0; }
    virtual void Begin() { m_isActive = true; }
    virtual void TryBegin();
    virtual void EndEffect();
    // The base has nothing to play and reports back at once, so whoever waits on it is never stuck.
    virtual void PlayEntryAnimation(std::function<void()> callback);
    // The moment of impact of the effect's animation.
    virtual void Apply() {}
    virtual bool IsActive() const { return m_isActive; }
    virtual GridPiece::Direction GetDirection() const { return GridPiece::Direction::NONE; }
    virtual std::string GetEffectName() const;

protected:
    Engine::Ref<GridPiece> m_gridPiece;
    Engine::Ref<Dice> m_targetDice;
    std::shared_ptr<const LevelBlockTemplate> m_template;
    bool m_isActive = false;
};
