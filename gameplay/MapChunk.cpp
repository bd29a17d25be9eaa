/*
 * Fills one stretch of the adventure map. Configure builds the tiles and flag if needed, then
 * gives the tiles their run of catalogue entries, numbers the flag and writes the chapter title.
 * Level indices count from zero across chunks, so a chunk's first index is its own number times
 * its tile count. The just-completed level held by LevelManager is cleared at the end, after the
 * tiles are configured.
 */
#include "gameplay/MapChunk.h"

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/LevelManager.h"
#include "gameplay/MapFlag.h"
#include "shell/TextManager.h"

#include <string>

void MapChunk::BuildTiles() {
    Engine::GameObject* container = m_levelContainer.Get();
    // Tiles already present mean an earlier call built them, so configuring a chunk again reuses
    // them.
    if (container == nullptr || !m_levelTiles.empty()) {
        return;
    }
    std::vector<Engine::GameObject*> slots;
    for (std::size_t i = 0; i < container->ChildCount(); ++i) {
        slots.push_back(container->GetChild(i));
    }
    for (Engine::GameObject* slot : slots) {
        Engine::GameObject* tile = Engine::Resources::Instantiate(LEVEL_TILE_TEMPLATE, slot);
        // A tile that could not be made still takes an entry, which keeps tile i in slot i and the
        // count equal to the slots.
        m_levelTiles.emplace_back(tile != nullptr ? tile->GetComponent<LevelTile>() : nullptr);
    }
    if (!slots.empty()) {
        if (Engine::GameObject* flag = Engine::Resources::Instantiate(FLAG_TEMPLATE, slots.back())) {
            m_flag = flag->GetComponent<MapFlag>();
        }
    }
}

void MapChunk::Configure(const std::vector<std::shared_ptr<DorixServerObjects::LevelSettings>>& levels,
                         int chunkIndex, const LevelTile::LevelCallback& onLevelClicked,
                         const LevelTile::ChunkCallback& onCompletedChunk) {
    if (chunkIndex < 0) {
        return;
    }
    BuildTiles();
    m_chunkIndex = chunkIndex;
    const int n = GetTileCount();
    // With ten slots, chunk 2 covers indices 20 to 29 and its flag shows 30.
    const int base = chunkIndex * n;
    for (int i = 0; i < n; ++i) {
        LevelTile* tile = GetTile(i);
        if (tile == nullptr) {
            continue;
        }
        const int index = base + i;
        const DorixServerObjects::LevelSettings* level =
            index < static_cast<int>(levels.size()) ? levels[static_cast<std::size_t>(index)].get() : nullptr;
        // The last tile alone gets the chunk callback; the others receive an empty function.
        tile->Configure(index, level, onLevelClicked, i == n - 1 ? onCompletedChunk : nullptr);
    }
    if (MapFlag* flag = m_flag.Get()) {
        flag->Configure(base + n);
        // The last, partial chunk has no milestone beyond the catalogue.
        flag->GetGameObject()->SetActive(base + n <= static_cast<int>(levels.size()));
    }
    if (Engine::Text* chapter = m_chapter.Get()) {
        chapter->SetText(Core::Localisation::TextManager::Get("ChallengeScreen.Chapter") + " " +
                         std::to_string(chunkIndex + 1));
    }
    // After the tiles have read it: the star and unlock animations play once.
    if (LevelManager* manager = LevelManager::Instance()) {
        const int justCompleted = manager->GetJustCompletedLevel();
        // The range test leaves a level of another chunk for that chunk's own tiles.
        if (justCompleted >= base && justCompleted < base + n) {
            manager->ResetJustCompleted();
        }
    }
}

LevelTile* MapChunk::GetTile(int i) const {
    return i >= 0 && i < GetTileCount() ? m_levelTiles[static_cast<std::size_t>(i)].Get() : nullptr;
}

Engine::ColorF MapChunk::GetColor() const {
    const Engine::Image* background = m_background.Get();
    return background != nullptr ? background->GetColor() : Engine::ColorF{};
}
