#pragma once

#include "core/BaseBehaviour.h"
#include "engine/Ref.h"
#include "engine/ui/ColorF.h"
#include "gameplay/LevelTile.h"
#include "settings/LevelSettings.h"

#include <memory>
#include <vector>

namespace Engine {
class GameObject;
class Image;
class Text;
} // namespace Engine
class MapFlag;

// Ten level slots of the adventure map with the milestone flag after the last one.
class MapChunk : public Core::Utils::BaseBehaviour {
public:
    static constexpr const char* LEVEL_TILE_TEMPLATE = "Map/LevelTile";
    static constexpr const char* FLAG_TEMPLATE = "Map/MapFlag";

    // Set in the template: one child per level slot, in level order.
    Engine::Ref<Engine::GameObject> m_levelContainer;
    Engine::Ref<Engine::Image> m_background;
    Engine::Ref<Engine::Text> m_chapter;

    // Made from the templates: a tile in each slot, the flag beside the last.
    void BuildTiles();
    void Configure(const std::vector<std::shared_ptr<DorixServerObjects::LevelSettings>>& levels,
                   int chunkIndex, const LevelTile::LevelCallback& onLevelClicked,
                   const LevelTile::ChunkCallback& onCompletedChunk);

    int GetChunkIndex() const { return m_chunkIndex; }
    int GetTileCount() const { return static_cast<int>(m_levelTiles.size()); }
    LevelTile* GetTile(int i) const;
    MapFlag* GetFlag() const { return m_flag.Get(); }
    Engine::ColorF GetColor() const;

private:
    std::vector<Engine::Ref<LevelTile>> m_levelTiles;
    Engine::Ref<MapFlag> m_flag;
    int m_chunkIndex = -1;
};
