/*
 * Scrolls a tall map of level tiles while keeping at most three chunks alive: the one at the
 * middle of the view and its two neighbours. OnCreated picks the starting level and builds the
 * chunks, and OnStarted fills in their tiles. After that, drags and the glide in OnFrame both go
 * through Scroll, which clamps the position, recycles chunks and places them.
 * m_middleLevelChunkIndex and the three chunk references have to change together, since placing
 * and configuring derive each chunk's index from them. m_leaving blocks further input once a
 * screen change has begun.
 */
#include "gameplay/ChallengeScreen.h"

#include "economy/LivesManager.h"
#include "economy/PopupNoLives.h"
#include "engagement/DorixRateAppManagerEvents.h"
#include "engagement/RatingWidget.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/LevelManager.h"
#include "monetisation/Dispatcher.h"
#include "shell/DorixScreenManager.h"
#include "shell/GeneralEvents.h"
#include "shell/PopupBase.h"

#include <algorithm>
#include <cmath>
#include <string>

int ChallengeScreen::ChunkCount(int levelCount) {
    // Rounds up, so one level beyond a full chunk opens another.
    return levelCount <= 0 ? 0 : (levelCount + LEVELS_PER_CHUNK - 1) / LEVELS_PER_CHUNK;
}

float ChallengeScreen::InitialOffset(int startLevel, int chunkCount) {
    const int chunk = startLevel / LEVELS_PER_CHUNK;
    if (chunk >= chunkCount - 1) {
        return 0.0f;
    }
    // l is the level's position within its chunk. Position 5 gives an offset of 5 steps, while
    // position 2 gives -3 steps, or 0 in the first chunk, which has nothing below it to show.
    const int l = startLevel - LEVELS_PER_CHUNK * chunk;
    if (l >= 5) {
        return BETWEEN_LEVELS_OFFSET * static_cast<float>(l);
    }
    return chunk != 0 ? BETWEEN_LEVELS_OFFSET * static_cast<float>(l - 5) : 0.0f;
}

int ChallengeScreen::CollectedStars(
    const std::vector<std::shared_ptr<DorixServerObjects::LevelSettings>>& levels) {
    const int unlocked = LevelManager::GetCurrentUnlockedLevel();
    int stars = 0;
    // The unlocked level itself is included, and the list's size bounds the loop when fewer levels
    // exist.
    for (int i = 0; i <= unlocked && i < static_cast<int>(levels.size()); ++i) {
        stars += LevelTile::GetNumberStars(i, levels[static_cast<std::size_t>(i)].get());
    }
    return stars;
}

int ChallengeScreen::AvailableStars(int levelCount) {
    // With level index 4 unlocked and 10 levels, 5 levels count; with 3 levels, only 3 do.
    return STARS_PER_LEVEL * std::min(LevelManager::GetCurrentUnlockedLevel() + 1, std::max(levelCount, 0));
}

void ChallengeScreen::OnCreated() {
    UI::Screen::OnCreated();
    // Both subscriptions are undone in OnDestroyed; add or remove them in pairs.
    Core::Events::GeneralEvents::SystemBackPressed.Subscribe<&ChallengeScreen::OnBackClicked>(this);
    DorixRateAppManagerEvents::ShowRateApp.Subscribe<&ChallengeScreen::HandleShowRateApp>(this);
    if (Engine::GameObject* widget =
            Engine::Resources::Instantiate(RatingWidget::TEMPLATE_PATH, GetGameObject())) {
        m_ratingWidget = widget->GetComponent<RatingWidget>();
    }
    if (const LevelManager* levels = LevelManager::Instance()) {
        m_levels = levels->GetChallenges();
    }
    const int count = static_cast<int>(m_levels.size());
    m_nChunks = ChunkCount(count);
    // A map shorter than the view gets 0, which keeps it from scrolling.
    m_maxScroll = std::max(0.0f, static_cast<float>(m_nChunks) * m_chunkSizeY - ViewHeight());

    const int unlocked = LevelManager::GetCurrentUnlockedLevel();
    if (Engine::GameObject* hand = m_handContainer.Get()) {
        // The hand points new players to the first level, so it goes once a later one is unlocked.
        hand->SetActive(unlocked == 0 && count > 0);
    }
    const LevelManager* levels = LevelManager::Instance();
    const int justCompleted =
        levels != nullptr ? levels->GetJustCompletedLevel() : LevelManager::NO_LEVEL_COMPLETED;
    // Opens at the level just completed if its index is at least 1, else at the unlocked one. The
    // inner max keeps the clamp's upper bound at 0 or more when there are no levels.
    const int start = std::clamp(justCompleted >= 1 ? justCompleted : unlocked, 0, std::max(count - 1, 0));
    const int chunk = std::min(start / LEVELS_PER_CHUNK, std::max(m_nChunks - 1, 0));
    m_initialOffset = InitialOffset(start, m_nChunks);
    m_middleLevelChunkIndex = chunk;
    // A positive offset lowers the scroll position and a negative one raises it; the clamp then
    // keeps the view on the map.
    m_scroll = std::clamp(m_chunkSizeY * static_cast<float>(chunk) - m_initialOffset * (LEVEL_STEP / 100.0f),
                          0.0f, m_maxScroll);

    if (m_nChunks > 0) {
        // At either end of the map one neighbour is out of range and stays null, which the users
        // of these references allow for.
        m_bottomChunk = CreateChunk(chunk - 1);
        m_middleChunk = CreateChunk(chunk);
        m_topChunk = CreateChunk(chunk + 1);
    }
    OrderChunks();
    PlaceChunks();
    if (Engine::Text* collected = m_nStartsText.Get()) {
        collected->SetText(std::to_string(CollectedStars(m_levels)));
    }
    if (Engine::Text* total = m_totalStartsText.Get()) {
        total->SetText("/ " + std::to_string(AvailableStars(count)));
    }
    if (Engine::RectTransform* viewport = m_viewport.Get()) {
        auto* trigger = viewport->GetGameObject()->AddComponent<Engine::EventTrigger>();
        // The listeners belong to the viewport's object, so they hold a Ref and check it, not a
        // bare pointer to this screen.
        Engine::Ref<ChallengeScreen> self(this);
        trigger->AddListener(Engine::PointerEventType::DOWN, [self](Engine::PointerEventData&) {
            if (ChallengeScreen* screen = self.Get()) {
                screen->OnPointerDown();
            }
        });
        trigger->AddListener(Engine::PointerEventType::UP, [self](Engine::PointerEventData&) {
            if (ChallengeScreen* screen = self.Get()) {
                screen->OnPointerUp();
            }
        });
        trigger->AddListener(Engine::PointerEventType::DRAG, [self](Engine::PointerEventData& data) {
            if (ChallengeScreen* screen = self.Get()) {
                screen->HandleDrag(data);
            }
        });
    }
}

void ChallengeScreen::OnStarted() {
    UI::Screen::OnStarted();
    // Configured on the first frame, as the tiles read the level just completed once.
    ConfigureChunk(m_topChunk.Get(), m_middleLevelChunkIndex + 1);
    ConfigureChunk(m_middleChunk.Get(), m_middleLevelChunkIndex);
    ConfigureChunk(m_bottomChunk.Get(), m_middleLevelChunkIndex - 1);
    // From here on RecycleChunks configures the chunks it creates; before this, they are only
    // built.
    m_configured = true;
    UpdateBackground();
}

void ChallengeScreen::OnDestroyed() {
    Core::Events::GeneralEvents::SystemBackPressed.Unsubscribe<&ChallengeScreen::OnBackClicked>(this);
    DorixRateAppManagerEvents::ShowRateApp.Unsubscribe<&ChallengeScreen::HandleShowRateApp>(this);
    UI::Screen::OnDestroyed();
}

void ChallengeScreen::HandleShowRateApp() {
    if (RatingWidget* widget = m_ratingWidget.Get()) {
        widget->Show();
    }
}

float ChallengeScreen::ViewHeight() const {
    const Engine::RectTransform* viewport = m_viewport.Get();
    return viewport != nullptr ? viewport->GetSize().y : 0.0f;
}

MapChunk* ChallengeScreen::CreateChunk(int chunkIndex) {
    Engine::GameObject* container = m_mapContainer.Get();
    // An index off the map is a normal case here, since callers ask for the neighbours of the
    // first and last chunk.
    if (chunkIndex < 0 || chunkIndex >= m_nChunks || container == nullptr || m_mapChunkModels.empty()) {
        return nullptr;
    }
    const int perArea = std::max(m_chunksPerArea, 1);
    // Equals chunkIndex / perArea rounded down: with 3 chunks per area, chunks 0 to 2 give area 0
    // and chunk 3 gives ceil(4 / 3 - 1) = 1. The models repeat when there are more areas than
    // models.
    const int area = static_cast<int>(std::ceil(static_cast<double>(chunkIndex + 1) / perArea - 1.0));
    const std::string& model = m_mapChunkModels[static_cast<std::size_t>(area) % m_mapChunkModels.size()];
    Engine::GameObject* object = Engine::Resources::Instantiate(model, container);
    MapChunk* chunk = object != nullptr ? object->GetComponent<MapChunk>() : nullptr;
    if (chunk != nullptr) {
        chunk->BuildTiles();
    }
    return chunk;
}

// Fills a built chunk with the levels of chunkIndex and routes tile clicks to OnLevelClicked; null
// is accepted for a missing neighbour.
void ChallengeScreen::ConfigureChunk(MapChunk* chunk, int chunkIndex) {
    if (chunk == nullptr) {
        return;
    }
    Engine::Ref<ChallengeScreen> self(this);
    chunk->Configure(
        m_levels, chunkIndex,
        [self](int level) {
            if (ChallengeScreen* screen = self.Get()) {
                screen->OnLevelClicked(level);
            }
        },
        nullptr);
}

void ChallengeScreen::DestroyChunk(Engine::Ref<MapChunk>& chunk) {
    if (MapChunk* live = chunk.Get()) {
        // Hidden first, so it is out of view whenever the destruction takes effect.
        live->GetGameObject()->SetActive(false);
        Engine::Object::Destroy(live->GetGameObject());
    }
    chunk = nullptr;
}

// Ordered bottom to top; PlaceChunks pairs this order with its offsets and OrderChunks depends on
// it for drawing.
std::array<MapChunk*, 3> ChallengeScreen::GetChunks() const {
    return {m_bottomChunk.Get(), m_middleChunk.Get(), m_topChunk.Get()};
}

// Finds a tile only while its chunk is one of the three alive; for other levels the result is
// null.
LevelTile* ChallengeScreen::FindTile(int level) const {
    for (MapChunk* chunk : GetChunks()) {
        if (chunk != nullptr && chunk->GetChunkIndex() == level / LEVELS_PER_CHUNK) {
            return chunk->GetTile(level % LEVELS_PER_CHUNK);
        }
    }
    return nullptr;
}

bool ChallengeScreen::IsHandShown() const {
    const Engine::GameObject* hand = m_handContainer.Get();
    return hand != nullptr && hand->IsActiveSelf();
}

void ChallengeScreen::PlaceChunks() {
    const std::array<int, 3> offsets = {-1, 0, 1};
    const std::array<MapChunk*, 3> chunks = GetChunks();
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        if (chunks[i] == nullptr) {
            continue;
        }
        // The chunk's lower edge relative to the scroll position: chunk 2, 1000 high, at scroll
        // 1500 has its edge at 500 and is placed at 1000, half its height above that.
        const float bottom =
            static_cast<float>(m_middleLevelChunkIndex + offsets[i]) * m_chunkSizeY - m_scroll;
        Engine::RectTransform::Of(chunks[i]->GetGameObject())
            ->SetAnchoredPosition({0.0f, bottom + m_chunkSizeY / 2});
    }
    if (Engine::GameObject* hand = m_handContainer.Get(); hand != nullptr && hand->IsActiveSelf()) {
        // Beside the first level.
        Engine::RectTransform::Of(hand)->SetAnchoredPosition({210.0f, FIRST_LEVEL_Y - m_scroll});
    }
}

void ChallengeScreen::OrderChunks() {
    // Each chunk is drawn over the one above it, so what a chunk puts over its top edge shows; the
    // hand over them all.
    for (MapChunk* chunk : GetChunks()) {
        if (chunk != nullptr) {
            // Each call goes ahead of the previous one, so the order ends as top, middle, bottom,
            // and the bottom chunk is drawn last of the three.
            chunk->GetGameObject()->SetAsFirstSibling();
        }
    }
    if (Engine::GameObject* hand = m_handContainer.Get()) {
        hand->SetAsLastSibling();
    }
}

void ChallengeScreen::RecycleChunks() {
    if (m_nChunks == 0) {
        return;
    }
    // The chunk under the middle of the view: scroll 1500, view 800 and chunks of 1000 give
    // floor(1.9) = 1.
    const int wanted = std::clamp(static_cast<int>(std::floor((m_scroll + ViewHeight() / 2) / m_chunkSizeY)),
                                  0, m_nChunks - 1);
    // One chunk per step, so at most the chunk count of steps for any jump.
    const int was = m_middleLevelChunkIndex;
    while (m_middleLevelChunkIndex < wanted) {
        ++m_middleLevelChunkIndex;
        // The chunk leaving the window is destroyed before its reference is overwritten. The other
        // two then shift down, in this order so that neither is lost, and the freed top place gets
        // a new chunk.
        DestroyChunk(m_bottomChunk);
        m_bottomChunk = m_middleChunk;
        m_middleChunk = m_topChunk;
        m_topChunk = CreateChunk(m_middleLevelChunkIndex + 1);
        if (m_configured) {
            ConfigureChunk(m_topChunk.Get(), m_middleLevelChunkIndex + 1);
        }
    }
    while (m_middleLevelChunkIndex > wanted) {
        --m_middleLevelChunkIndex;
        // The mirror of the loop above: the top chunk goes, the others shift up and a new one
        // enters at the bottom.
        DestroyChunk(m_topChunk);
        m_topChunk = m_middleChunk;
        m_middleChunk = m_bottomChunk;
        m_bottomChunk = CreateChunk(m_middleLevelChunkIndex - 1);
        if (m_configured) {
            ConfigureChunk(m_bottomChunk.Get(), m_middleLevelChunkIndex - 1);
        }
    }
    if (m_middleLevelChunkIndex != was) {
        OrderChunks();
        UpdateBackground();
    }
}

void ChallengeScreen::UpdateBackground() {
    MapChunk* chunk = m_middleChunk ? m_middleChunk.Get() : m_bottomChunk.Get();
    Engine::Image* background = m_backGround.Get();
    if (chunk != nullptr && background != nullptr) {
        // Takes the chunk's colour 35% of the way to black, so the backdrop changes with the map
        // but stays darker.
        background->SetColor(
            Engine::ColorF::Lerp(chunk->GetColor(), Engine::ColorF::FromRgba(0x000000FF), 0.35f));
    }
}

void ChallengeScreen::Scroll(float delta) {
    m_scroll += delta;
    if (m_scroll > m_maxScroll) {
        m_scroll = m_maxScroll;
        // Reaching either end also ends the glide, so OnFrame stops calling in.
        m_scrollSpeed = 0.0f;
    } else if (m_scroll < 0.0f) {
        m_scroll = 0.0f;
        m_scrollSpeed = 0.0f;
    }
    // Recycling comes first, as placing uses the middle index and references it updates.
    RecycleChunks();
    PlaceChunks();
}

void ChallengeScreen::OnPointerDown() {
    // A touch stops a running glide at once.
    m_scrollSpeed = 0.0f;
    m_dragging = true;
}

void ChallengeScreen::OnPointerUp() {
    // The speed is kept, so OnFrame continues the movement from the last drag step.
    m_dragging = false;
}

void ChallengeScreen::OnDrag(float deltaY) {
    if (m_autoScroll) {
        return;
    }
    m_dragging = true;
    // The map follows the pointer; the last step's speed carries on after release.
    Scroll(-deltaY);
    // Set after Scroll, which may have zeroed it at an end. If the release still pushes past that
    // end, the next frame's Scroll zeroes it again.
    m_scrollSpeed = -deltaY;
}

void ChallengeScreen::HandleDrag(Engine::PointerEventData& data) {
    const Engine::RectTransform* viewport = m_viewport.Get();
    if (viewport == nullptr) {
        return;
    }
    // Both ends of the pointer's move are converted, so their difference is in the viewport's own
    // units and not in screen pixels.
    const float deltaY =
        viewport->ScreenToLocal(data.position).y - viewport->ScreenToLocal(data.position - data.delta).y;
    OnDrag(deltaY);
}

void ChallengeScreen::OnFrame() {
    UI::Screen::OnFrame();
    if (m_dragging || m_scrollSpeed == 0.0f) {
        return;
    }
    Scroll(m_scrollSpeed);
    // The loss is per frame, not per second: with a ratio of 10, a speed of 20 drops to 18 and
    // then to 16.2.
    m_scrollSpeed -= m_scrollSpeed / DECCELERATION_RATIO;
    // Such a decay only creeps towards zero; the threshold ends it, and with it the recycling and
    // placing each frame.
    if (std::fabs(m_scrollSpeed) < STOP_THRESHOLD) {
        m_scrollSpeed = 0.0f;
    }
}

// Returns true when play must not go on, after showing the popup and reporting where it came up.
// Lives that are switched off, or have no manager, never block.
bool ChallengeScreen::OutOfLives(const char* location) {
    const auto settings = LivesManager::GetLivesSettings();
    const LivesManager* lives = settings != nullptr && settings->enabled ? LivesManager::Instance() : nullptr;
    if (lives == nullptr || lives->GetNumLives() > 0) {
        return false;
    }
    Core::Utils::PopupBase::ShowPopup<PopupNoLives>(PopupNoLives::TEMPLATE_PATH);
    Core::Analytics::Dispatcher::SendEvent("out_of_lives_popup", "location", location);
    return true;
}

void ChallengeScreen::TransitionedIn() {
    UI::Screen::TransitionedIn();
    // Only the popup matters on arrival; the result is not needed, as the map stays open.
    OutOfLives("adventure_screen");
}

void ChallengeScreen::OnLevelClicked(int level) {
    // m_leaving is tested first, so a second tap during a screen change shows no popup.
    if (m_leaving || OutOfLives("adventure_level_select")) {
        return;
    }
    LevelManager* levels = LevelManager::Instance();
    if (levels == nullptr) {
        return;
    }
    m_leaving = true;
    // Chosen before the gameplay screen is requested, so that the level is in place when it opens.
    levels->SetCurrentLevel(level);
    if (DorixScreenManager::ReplaceScreen(DorixScreenManager::GAMEPLAY_SCREEN, false) == nullptr) {
        // No new screen came up, so input is allowed again; otherwise this one would ignore every
        // tap.
        m_leaving = false;
        return;
    }
    PlayAudioClip(m_onPressLevelClipName);
}

void ChallengeScreen::OnBackClicked() {
    // An open popup keeps the back press from also leaving the map beneath it.
    if (m_leaving || Core::Utils::PopupBase::IsTherePopupActive() || !IsActiveAndEnabled()) {
        return;
    }
    m_leaving = true;
    PlayAudioClip("ButtonNegative");
    if (DorixScreenManager::ReplaceScreen(DorixScreenManager::START_SCREEN, false) == nullptr) {
        m_leaving = false;
    }
}
