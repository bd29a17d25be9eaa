/*
 * Fills the personal goal's text, bar and end state from the saved progress and the game settings.
 * The target depends on the days that were left on joining, so it is worked out from the saved day
 * count rather than from today's. Widget parts that are not set are skipped one by one.
 */
#include "engagement/SeasonCompPersonalGoalWidget.h"

#include "core/BucketKeyTable.h"
#include "core/SaveDataManager.h"
#include "engagement/SeasonCompetition.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "settings/DorixGameSettingsManager.h"
#include "shell/TextManager.h"

namespace {

// Changes the first occurrence only; a format without the placeholder stays as it is.
void Replace(std::string& text, const std::string& placeholder, const std::string& value) {
    if (const std::size_t at = text.find(placeholder); at != std::string::npos) {
        text.replace(at, placeholder.size(), value);
    }
}

} // namespace

std::string SeasonCompPersonalGoalWidget::FormatScore(const std::string& format, std::int32_t progress,
                                                      std::int32_t target) {
    std::string text = format;
    Replace(text, "{0}", std::to_string(progress));
    Replace(text, "{1}", std::to_string(target));
    return text;
}

void SeasonCompPersonalGoalWidget::Initialise(const DorixServerObjects::Competition&) {
    using Core::Utils::SaveDataManager;
    namespace Keys = SaveKeys::Competition;
    const auto* manager = DorixGameSettingsManager::Instance();
    const auto settings = manager != nullptr ? manager->GetGameSettings() : nullptr;
    const std::int32_t target = SeasonCompetition::PersonalTarget(
        settings ? settings->christmasSettings.get() : nullptr,
        SaveDataManager::GetInt(Keys::XMAS_COMPETITION_DAYS_REMAINING_ON_JOIN, 0));
    const std::int32_t progress = SaveDataManager::GetInt(Keys::XMAS_COMPETITION_PERSONAL_PROGRESS, 0);
    if (m_goalText != nullptr) {
        m_goalText->SetText(FormatScore(
            Core::Localisation::TextManager::Get("ChristmasPopupPersonalGoal.Score"), progress, target));
    }
    // The full bar's height is the scale: with a height of 190, progress 250 of 1000 gives 47.5.
    // The width is kept.
    if (m_fullProgressBar != nullptr && m_currentProgressBar != nullptr) {
        // A target of 0 or less counts as reached: a full bar.
        const float height =
            SeasonCompetition::GoalFraction(progress, target) * m_fullProgressBar->GetSizeDelta().y;
        m_currentProgressBar->SetSizeDelta({m_currentProgressBar->GetSizeDelta().x, height});
    }
    // Exactly one of the two objects is active afterwards. With no progress and a target of 0 this
    // is true, which agrees with the full bar.
    const bool reached = progress >= target;
    if (m_dorixToWinObject != nullptr) {
        m_dorixToWinObject->SetActive(!reached);
    }
    if (m_goalAchievedObject != nullptr) {
        m_goalAchievedObject->SetActive(reached);
    }
}
