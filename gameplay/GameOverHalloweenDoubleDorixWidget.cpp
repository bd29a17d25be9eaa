/*
 * Runs the game-over offer that counts a game's dorix once more for the seasonal competition.
 * Configure stores the count and resets the look of the strip, a press shows the rewarded video,
 * and HandleVideoResult either adds the count to the saved progress and sends it to the server, or
 * lets the player retry, or hides the strip. OnCreated must have run before a video finishes,
 * because it makes the server object used there.
 */
#include "gameplay/GameOverHalloweenDoubleDorixWidget.h"

#include "core/BucketKeyTable.h"
#include "core/SaveDataManager.h"
#include "economy/RewardedVideos.h"
#include "engagement/SeasonCompetition.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "shell/PopupBase.h"
#include "shell/PopupNoConnection.h"
#include "shell/TextManager.h"

#include <string>

namespace {

void SetText(const Engine::Ref<Engine::Text>& text, const std::string& value) {
    if (Engine::Text* label = text.Get()) {
        label->SetText(value);
    }
}

void SetActive(const Engine::Ref<Engine::GameObject>& object, bool active) {
    if (Engine::GameObject* target = object.Get()) {
        target->SetActive(active);
    }
}

} // namespace

void GameOverHalloweenDoubleDorixWidget::OnCreated() {
    RequestBaseBehaviour::OnCreated();
    // The widget owns the server object and is also its delegate, whose answers are ignored.
    m_competitionsServer = std::make_unique<CompetitionsServer>(this);
}

void GameOverHalloweenDoubleDorixWidget::Configure(int dorix) {
    m_dorix = dorix;
    SetText(m_textPointsScored, "+" + std::to_string(dorix));
    // Any saved value other than RIGHT, a missing one included, shows the left badge, so exactly
    // one of the two is active.
    const bool right = Core::Utils::SaveDataManager::GetInt(SaveKeys::Competition::XMAS_TEAM_TYPE, 0) ==
                       static_cast<int>(SeasonCompetition::TeamType::RIGHT);
    SetActive(m_rightTeam, right);
    SetActive(m_leftTeam, !right);
    // From here on, Configure undoes what a finished video changed: the hidden mark, the success
    // texts and the disabled button. It does not activate the strip itself.
    SetActive(m_doublePointsButtonImage, true);
    SetText(m_doublePointsButtonTextTop, Core::Localisation::TextManager::Get(DOUBLE_POINTS_TOP));
    SetText(m_doublePointsButtonTextBottom, Core::Localisation::TextManager::Get(DOUBLE_POINTS_BOTTOM));
    if (Engine::Button* button = m_doublePointsButton.Get()) {
        button->SetInteractable(true);
    }
}

void GameOverHalloweenDoubleDorixWidget::OnWatchVideoForDouble() {
    if (!RewardedVideos::CanShow(VIDEO_LOCATION)) {
        Hide();
        return;
    }
    // One video at a time: the button waits for this one's answer.
    if (Engine::Button* button = m_doublePointsButton.Get()) {
        button->SetInteractable(false);
    }
    // The callback holds a Ref, not a bare pointer, because the widget may be gone when the video
    // ends.
    Engine::Ref<GameOverHalloweenDoubleDorixWidget> self(this);
    RewardedVideos::Show(
        [self](RewardedVideos::VideoResult result) {
            if (GameOverHalloweenDoubleDorixWidget* widget = self.Get()) {
                widget->HandleVideoResult(static_cast<int>(result));
            }
        },
        VIDEO_LOCATION);
}

void GameOverHalloweenDoubleDorixWidget::HandleVideoResult(int result) {
    switch (static_cast<RewardedVideos::VideoResult>(result)) {
    case RewardedVideos::VideoResult::FailedNoInternet:
        Core::Utils::PopupBase::ShowPopup<PopupNoConnection>(PopupNoConnection::TEMPLATE_PATH);
        if (Engine::Button* button = m_doublePointsButton.Get()) {
            // Undoes the lock set at the press, so the player can try again once connected.
            button->SetInteractable(true);
        }
        break;
    case RewardedVideos::VideoResult::Finished: {
        using Core::Utils::SaveDataManager;
        const char* progress = SaveKeys::Competition::XMAS_COMPETITION_PERSONAL_PROGRESS;
        // Adds the count one more time, whether or not a team is stored. With 30 saved and a count
        // of 4, progress becomes 34 and the label below reads "+8".
        SaveDataManager::SetInt(progress, SaveDataManager::GetInt(progress, 0) + m_dorix);
        // The same team rule as the game-over score: a player who left sends nothing.
        if (const auto entry = SeasonCompetition::StoredTeam()) {
            m_competitionsServer->SendCompetitionDorixScore({entry->competitionId, entry->teamId, m_dorix});
        }
        SetText(m_textPointsScored, "+" + std::to_string(m_dorix * 2));
        SetActive(m_doublePointsButtonImage, false);
        if (Engine::Button* button = m_doublePointsButton.Get()) {
            // The button stays disabled after success, so the same game cannot be counted again
            // until Configure runs.
            button->SetInteractable(false);
        }
        SetText(m_doublePointsButtonTextTop, Core::Localisation::TextManager::Get(DOUBLE_POINTS_TOP_SUCCESS));
        SetText(m_doublePointsButtonTextBottom,
                Core::Localisation::TextManager::Get(DOUBLE_POINTS_BOTTOM_SUCCESS));
        break;
    }
    default:
        // A failed or skipped video grants nothing.
        Hide();
        break;
    }
}

void GameOverHalloweenDoubleDorixWidget::Hide() {
    GetGameObject()->SetActive(false);
}
