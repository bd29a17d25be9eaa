/*
 * Decides whether a finished game gets a coin multiplier offer, fills in the offer and settles it
 * once the rewarded video has answered. CanShowDoubleCoins turns the settings into steps and lets
 * ChooseMultiplier draw; the multiplier it yields is meant for Configure, which stores it with the
 * coins. A press on the button starts the video, and HandleVideoResult works from those two stored
 * values, so Configure has to come first.
 */
#include "gameplay/GameOverDoubleCoinsWidget.h"

#include "economy/CoinAccount.h"
#include "economy/RewardedVideos.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "monetisation/Dispatcher.h"
#include "monetisation/Events.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "shell/PopupNoConnection.h"
#include "shell/TextManager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void SetText(const Engine::Ref<Engine::Text>& text, const std::string& value) {
    if (Engine::Text* label = text.Get()) {
        label->SetText(value);
    }
}

// The decimal is kept even for whole numbers: 1.5 gives "1.5" and 4 gives "4.0".
std::string OneDecimal(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(value));
    return buffer;
}

} // namespace

std::optional<float> GameOverDoubleCoinsWidget::ChooseMultiplier(const std::vector<Step>& steps, int coins,
                                                                 const RandomInt& random) {
    const Step* chosen = nullptr;
    for (const Step& step : steps) {
        // The comparison is strict. With thresholds 0, 50 and 100, 80 coins choose the 50 step,
        // while exactly 50 coins still choose the 0 step.
        if (step.threshold < coins &&
            (chosen == nullptr || coins - step.threshold < coins - chosen->threshold)) {
            chosen = &step;
        }
    }
    // The draw is 0 to 99, so a chance of 30 passes on 0 to 29, 100 passes on every draw and 0 on
    // none. Without a chosen step nothing is drawn.
    if (chosen == nullptr || random(100) >= chosen->appearanceProb) {
        return std::nullopt;
    }
    const int total =
        std::max(chosen->prob15x, 0) + std::max(chosen->prob2x, 0) + std::max(chosen->prob3x, 0);
    // No weights at all: twice, without a draw (a draw from an empty range has no answer).
    if (total <= 0) {
        return 2.0f;
    }
    // The ranges lie in the order 1.5, 3, 2. With weights 50 for 1.5, 30 for 2 and 20 for 3, draws
    // 0 to 49 give 1.5, 50 to 69 give 3 and 70 to 99 give 2.
    const int b = random(total);
    if (b < chosen->prob15x) {
        return 1.5f;
    }
    if (b < chosen->prob15x + chosen->prob3x) {
        return 3.0f;
    }
    return 2.0f;
}

// Each call draws anew, so a caller should ask once per game over and keep the answer. The
// multiplier is written only when the result is true.
bool GameOverDoubleCoinsWidget::CanShowDoubleCoins(int coins, float& multiplier) {
    const DorixGameSettingsManager* manager = DorixGameSettingsManager::Instance();
    const auto settings = manager != nullptr ? manager->GetGameSettings() : nullptr;
    if (!settings || !settings->softCurrencySettings || !RewardedVideos::CanShow(VIDEO_LOCATION)) {
        return false;
    }
    std::vector<Step> steps;
    const auto& probabilities = settings->softCurrencySettings->gameOverProb;
    if (probabilities && probabilities->coinThresholds) {
        for (const auto& record : *probabilities->coinThresholds) {
            if (record) {
                steps.push_back({record->threshold, record->appearanceProb, record->prob15x, record->prob2x,
                                 record->prob3x});
            }
        }
    }
    const auto chosen = ChooseMultiplier(
        steps, coins, [](int maxExclusive) { return Engine::Random::Range(0, maxExclusive); });
    if (!chosen) {
        return false;
    }
    multiplier = *chosen;
    return true;
}

void GameOverDoubleCoinsWidget::Configure(int coins, float multiplier) {
    m_coins = coins;
    m_multiplier = multiplier;
    SetText(m_textCoinsWon, std::to_string(coins));
    std::string top;
    // Exact float comparison works here because ChooseMultiplier returns the literals 1.5, 2 and
    // 3, which a float holds exactly.
    if (multiplier == 2.0f) {
        top = Core::Localisation::TextManager::Get(DOUBLE_COINS_TOP);
    } else if (multiplier == 3.0f) {
        top = Core::Localisation::TextManager::Get(TRIPLE_COINS_TOP);
    } else {
        top = Core::Localisation::TextManager::Get(MULTIPLY_COINS_TOP);
        if (const auto at = top.find("{0}"); at != std::string::npos) {
            top.replace(at, 3, OneDecimal(multiplier));
        }
    }
    SetText(m_doubleCoinsButtonTextTop, top);
    if (Engine::Button* button = m_doublePointsButton.Get()) {
        button->SetInteractable(true);
    }
    SetText(m_textCoins, Core::Localisation::TextManager::Get(COINS));
    Core::Analytics::Dispatcher::SendEvent(Core::Analytics::Events::DOUBLE_COINS_DISPLAYED, "multiplier",
                                           JsonValue(static_cast<double>(multiplier)));
}

void GameOverDoubleCoinsWidget::OnWatchVideoForDouble() {
    // Checked again at the press, since a video that was available when the offer appeared may be
    // gone by now.
    if (!RewardedVideos::CanShow(VIDEO_LOCATION)) {
        Hide();
        return;
    }
    Core::Analytics::Dispatcher::SendEvent(
        Core::Analytics::Events::DOUBLE_COINS_ACCEPTED,
        {{"multiplier", JsonValue(static_cast<double>(m_multiplier))},
         {"coin_amount", JsonValue(static_cast<int64_t>(m_coins))},
         {"coin_bonus",
          JsonValue(static_cast<int64_t>(std::trunc(m_multiplier * static_cast<float>(m_coins))))}});
    // The answer arrives through a callback, and the widget may have been destroyed by then; the
    // Ref is tested before use.
    Engine::Ref<GameOverDoubleCoinsWidget> self = this;
    RewardedVideos::Show(
        [self](RewardedVideos::VideoResult result) {
            if (GameOverDoubleCoinsWidget* widget = self.Get()) {
                widget->HandleVideoResult(static_cast<int>(result));
            }
        },
        VIDEO_LOCATION);
}

void GameOverDoubleCoinsWidget::HandleVideoResult(int result) {
    switch (static_cast<RewardedVideos::VideoResult>(result)) {
    case RewardedVideos::VideoResult::FailedNoInternet:
        Core::Utils::PopupBase::ShowPopup<PopupNoConnection>(PopupNoConnection::TEMPLATE_PATH);
        break;
    case RewardedVideos::VideoResult::Finished: {
        if (Engine::Button* button = m_doublePointsButton.Get()) {
            button->SetInteractable(false);
        }
        SetText(m_doubleCoinsButtonTextTop, Core::Localisation::TextManager::Get(DOUBLE_COINS_TOP_SUCCESS));
        if (Engine::GameObject* icon = m_videoIcon.Get()) {
            icon->SetActive(false);
        }
        const float coins = static_cast<float>(m_coins);
        SetText(m_textCoinsWon, std::to_string(static_cast<int>(std::trunc(m_multiplier * coins))));
        // Only the part above the original coins is recorded. For 25 coins at 1.5 the label shows
        // 37 and 12 are recorded, both cut to whole coins.
        CoinAccount::Record(static_cast<int>(std::trunc((m_multiplier - 1.0f) * coins)), COIN_DESCRIPTION);
        break;
    }
    default:
        // A failed or skipped video grants nothing.
        Hide();
        break;
    }
}

void GameOverDoubleCoinsWidget::Hide() {
    GetGameObject()->SetActive(false);
}
