/*
 * Refreshes the readout by polling the lives manager in OnFrame and by listening for
 * LifeReplenished. With no lives left, or under the always-show conditions, OnFrame draws the
 * countdown and moves the bar; otherwise it parks the bar at 0. In the single-text layout the same
 * text carries both the count and the countdown, so ShowCount puts the number back when the
 * component is enabled or a life arrives.
 */
#include "economy/LivesReadout.h"

#include "economy/LivesManager.h"
#include "shell/DorixGeneralEvents.h"

#include <algorithm>
#include <cstdio>

namespace {
using Handler = Core::Events::Delegate<>;

std::string TwoDigits(std::int64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%02lld", static_cast<long long>(value));
    return text;
}

void SetText(Engine::Text* text, const std::string& value) {
    // This runs for every frame of a countdown, so only changed text is written. A missing
    // reference is skipped, so a layout may leave fields unset.
    if (text != nullptr && text->GetText() != value) {
        text->SetText(value);
    }
}
} // namespace

std::string LivesReadout::FormatTime(std::int64_t millis) {
    // An overdue life shows as due, not as a negative time.
    millis = std::max<std::int64_t>(millis, 0);
    // Whole units only, with the rest cut off: 3723999 ms gives 1 hour, 123999 / 60000 = 2 minutes
    // and 3999 / 1000 = 3 seconds, so "01:02:03".
    const std::int64_t hours = millis / 3600000;
    const std::int64_t minutes = (millis % 3600000) / 60000;
    const std::int64_t seconds = (millis % 60000) / 1000;
    std::string text = hours > 0 ? TwoDigits(hours) + ":" : std::string();
    return text + TwoDigits(minutes) + ":" + TwoDigits(seconds);
}

float LivesReadout::BarPosition(std::int64_t millis, std::int64_t replenishTime) {
    if (replenishTime <= 0) {
        return 0.0f;
    }
    // With a quarter of the period left, 450000 of 1800000 ms, this gives 0.25 * -90 = -22.5.
    // Dividing as doubles keeps the fraction that integer division would drop.
    return static_cast<float>(static_cast<double>(millis) / static_cast<double>(replenishTime) * START_POS);
}

void LivesReadout::OnCreated() {
    BaseBehaviour::OnCreated();
    Dorix::GeneralEvents::LifeReplenished.Subscribe(
        Handler::Bind<&LivesReadout::HandleLifeReplenished>(this));
}

void LivesReadout::OnDestroyed() {
    Dorix::GeneralEvents::LifeReplenished.Unsubscribe(
        Handler::Bind<&LivesReadout::HandleLifeReplenished>(this));
    BaseBehaviour::OnDestroyed();
}

void LivesReadout::OnEnabled() {
    BaseBehaviour::OnEnabled();
    m_lifeReplenished = false;
    ShowCount();
}

void LivesReadout::HandleLifeReplenished() {
    ShowCount();
    // Holds back the always-show countdown until the next enable, so the new count stays readable
    // in the single text.
    m_lifeReplenished = true;
}

void LivesReadout::ShowCount() {
    if (LivesManager* lives = LivesManager::Instance()) {
        SetText(m_livesText.Get(), std::to_string(lives->GetNumLives()));
    }
}

void LivesReadout::OnFrame() {
    BaseBehaviour::OnFrame();
    LivesManager* lives = LivesManager::Instance();
    if (lives == nullptr) {
        return;
    }
    const int count = lives->GetNumLives();
    if (count == 0) {
        ShowTimer();
        return;
    }
    // Zero lives were handled above, so this is the wait with one life in hand.
    if (m_alwaysShow && count <= 1 && lives->GetTimeMillUntilNextLife() > 0 && !m_lifeReplenished &&
        count < LivesManager::GetLivesSettings()->maxReplenishLives) {
        ShowTimer();
        return;
    }
    SetFill(0.0f);
    if (!m_livesText) {
        SetText(m_hours.Get(), "-");
        SetText(m_minutes.Get(), "-");
        SetText(m_seconds.Get(), "-");
    }
}

void LivesReadout::ShowTimer() {
    LivesManager* lives = LivesManager::Instance();
    const auto settings = LivesManager::GetLivesSettings();
    if (lives->GetNumLives() >= settings->maxReplenishLives) {
        return;
    }
    const std::int64_t t = lives->GetTimeMillUntilNextLife();
    SetFill(BarPosition(t, settings->replenishTime));
    if (Engine::Text* text = m_livesText.Get()) {
        SetText(text, FormatTime(t));
        return;
    }
    const std::int64_t shown = std::max<std::int64_t>(t, 0);
    SetText(m_hours.Get(), std::to_string(shown / 3600000));
    SetText(m_minutes.Get(), std::to_string((shown % 3600000) / 60000));
    SetText(m_seconds.Get(), TwoDigits((shown % 60000) / 1000));
}

void LivesReadout::SetFill(float y) {
    if (Engine::RectTransform* fill = m_fill.Get()) {
        Engine::Vector2 position = fill->GetAnchoredPosition();
        if (position.y != y) {
            position.y = y;
            fill->SetAnchoredPosition(position);
        }
    }
}
