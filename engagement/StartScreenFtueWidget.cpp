/*
 * Decides whether the start screen's adventure hint is due and shows it by switching on the
 * children of the widget's object. The check runs when the widget is enabled with no popup open,
 * and other code can also call it directly, in which case popups are not looked at. The saved
 * explained flag is set as the hint appears, so later checks stop at it.
 */
#include "engagement/StartScreenFtueWidget.h"

#include "core/BucketKeyTable.h"
#include "core/SaveDataManager.h"
#include "engagement/StartScreen.h"
#include "engine/GameObject.h"
#include "monetisation/Dispatcher.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "shell/PopupBase.h"

namespace {
constexpr int DEFAULT_SESSIONS_BEFORE_HINT = 3;
}

void StartScreenFtueWidget::OnEnabled() {
    BaseBehaviour::OnEnabled();
    if (!Core::Utils::PopupBase::IsTherePopupActive()) {
        TryShowAdventureHint();
    }
}

bool StartScreenFtueWidget::TryShowAdventureHint() {
    using Core::Utils::SaveDataManager;
    if (SaveDataManager::GetBool(SaveKeys::Ftue::FTUE_HAS_CLICKED_ADVENTURE_MODE) ||
        SaveDataManager::GetBool(SaveKeys::Ftue::FTUE_CHALLENGE_MODE_EXPLAINED) ||
        StartScreen::IsAdventureButtonProminent()) {
        return false;
    }
    const DorixGameSettingsManager* manager = DorixGameSettingsManager::Instance();
    const auto settings = manager != nullptr ? manager->GetGameSettings() : nullptr;
    // A missing manager, settings object or ftueSettings falls back to the default of 3: a player
    // with 2 sessions in this version gets no hint, one with 3 does.
    const int required = settings != nullptr && settings->ftueSettings != nullptr
                             ? settings->ftueSettings->sessionsRequiredToTriggerChallengeModeFtue
                             : DEFAULT_SESSIONS_BEFORE_HINT;
    if (SaveDataManager::GetInt(SaveKeys::Stats::SESSIONS_PLAYED_THIS_VERSION, 0) < required) {
        return false;
    }
    Core::Analytics::Dispatcher::SendEvent(
        "force_adventure_displayed",
        {{"sessions", SaveDataManager::GetInt(SaveKeys::Stats::SESSIONS_PLAYED_THIS_VERSION, 0)}});
    SaveDataManager::SetBool(SaveKeys::Ftue::FTUE_CHALLENGE_MODE_EXPLAINED, true);
    m_showing = true;
    for (std::size_t i = 0; i < GetGameObject()->ChildCount(); ++i) {
        GetGameObject()->GetChild(i)->SetActive(true);
    }
    return true;
}

// Hides the widget's own object rather than its children, and leaves the saved flags as they are.
void StartScreenFtueWidget::RemoveWidget() {
    m_showing = false;
    GetGameObject()->SetActive(false);
}
