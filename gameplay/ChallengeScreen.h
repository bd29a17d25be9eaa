#pragma once

#include "engine/Ref.h"
#include "gameplay/MapChunk.h"
#include "settings/LevelSettings.h"
#include "shell/Screen.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class GameObject;
class Image;
class RectTransform;
class Text;
struct PointerEventData;
} // namespace Engine

// The adventure map: the catalogue's levels as a vertical path, ten to a chunk, of which only three
// chunks exist at a time (below, at and above the view); dragging moves the map, with momentum after
// release, and chunks are made and destroyed as they come into and leave that window. Positions are
// in the map's own units (the canvas's reference units): the scroll is the distance from the bottom
// of the first chunk to the bottom of the view.
class RatingWidget;

class ChallengeScreen : public UI::Screen {
public:
    static constexpr int LEVELS_PER_CHUNK = 10;
    static constexpr int STARS_PER_LEVEL = 3;
    static constexpr float DECCELERATION_RATIO = 18.0f;
    static constexpr float STOP_THRESHOLD = 0.01f;
    static constexpr float BETWEEN_LEVELS_OFFSET = -100.0f;
    // The map's distance between two levels, for which the level offsets above are written as 100.
    static constexpr float LEVEL_STEP = 200.0f;
    // The first level of a chunk above its bottom edge.
    static constexpr float FIRST_LEVEL_Y = 140.0f;
    static constexpr const char* ANIM_HAND = "ChallengeHand";

    // Set in the template.
    std::string m_onPressLevelClipName = "PlayLevel";
    std::vector<std::string> m_mapChunkModels;
    int m_chunksPerArea = 1;
    float m_chunkSizeY = LEVELS_PER_CHUNK * LEVEL_STEP;
    Engine::Ref<Engine::RectTransform> m_viewport;
    Engine::Ref<Engine::GameObject> m_mapContainer;
    Engine::Ref<Engine::Text> m_nStartsText;
    Engine::Ref<Engine::Text> m_totalStartsText;
    Engine::Ref<Engine::Image> m_backGround;
    Engine::Ref<Engine::GameObject> m_handContainer;
    // Made under the screen when it is created, hidden until the rating manager asks.
    Engine::Ref<RatingWidget> m_ratingWidget;

    // Chunks for every level: a catalogue that does not end on a whole ten gets a last, partial
    // chunk, so that each of its levels can be reached.
    static int ChunkCount(int levelCount);
    // The offset, in level steps of 100, that brings the start level towards the middle of the view.
    static float InitialOffset(int startLevel, int chunkCount);
    static int CollectedStars(const std::vector<std::shared_ptr<DorixServerObjects::LevelSettings>>& levels);
    // Counted from the levels that exist.
    static int AvailableStars(int levelCount);

    void OnLevelClicked(int level);
    void OnBackClicked();
    void OnPointerDown();
    void OnPointerUp();
    // A drag step of the map's input area, in the map's units (y up).
    void OnDrag(float deltaY);
    void Scroll(float delta);
    void HandleShowRateApp();

    void TransitionedIn() override;

    float GetScroll() const { return m_scroll; }
    float GetMaxScroll() const { return m_maxScroll; }
    float GetScrollSpeed() const { return m_scrollSpeed; }
    float GetInitialOffset() const { return m_initialOffset; }
    int GetMiddleChunkIndex() const { return m_middleLevelChunkIndex; }
    int GetChunkCount() const { return m_nChunks; }
    // Bottom, middle, top; each may be none.
    std::array<MapChunk*, 3> GetChunks() const;
    // The tile of a level while its chunk exists.
    LevelTile* FindTile(int level) const;
    bool IsHandShown() const;

protected:
    void OnCreated() override;
    void OnStarted() override;
    void OnFrame() override;
    void OnDestroyed() override;

private:
    MapChunk* CreateChunk(int chunkIndex);
    void ConfigureChunk(MapChunk* chunk, int chunkIndex);
    void DestroyChunk(Engine::Ref<MapChunk>& chunk);
    float ViewHeight() const;
    void PlaceChunks();
    void RecycleChunks();
    void OrderChunks();
    void UpdateBackground();
    void HandleDrag(Engine::PointerEventData& data);
    bool OutOfLives(const char* location);

    std::vector<std::shared_ptr<DorixServerObjects::LevelSettings>> m_levels;
    Engine::Ref<MapChunk> m_bottomChunk;
    Engine::Ref<MapChunk> m_middleChunk;
    Engine::Ref<MapChunk> m_topChunk;
    float m_scroll = 0.0f;
    float m_maxScroll = 0.0f;
    float m_initialOffset = 0.0f;
    float m_scrollSpeed = 0.0f;
    bool m_dragging = false;
    bool m_autoScroll = false;
    bool m_leaving = false;
    bool m_configured = false;
    int m_nChunks = 0;
    int m_middleLevelChunkIndex = 0;
};
