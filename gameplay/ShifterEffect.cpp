#include "gameplay/ShifterEffect.h"

#include "gameplay/LevelBlockTemplateExtensions.h"

void ShifterEffect::Initialize(GridPiece* gridPiece,
                               std::shared_ptr<const LevelBlockTemplate> blockTemplate) {
    m_direction = blockTemplate ? LevelBlockTemplateExtensions::GetDirection(*blockTemplate)
                                : GridPiece::Direction::NONE;
    Effect::Initialize(gridPiece, std::move(blockTemplate));
}
