/*
 * Shown, the panel starts from a clean state: no rating, stars off, and of its two buttons only
 * the later one. A star press stores m_rating, repaints the row and reveals the confirm button.
 * The press and the confirm both compare m_rating with ReviewThreshold, so caption and action
 * follow one rule. m_rated locks the stars, at once for a rating above the threshold and after a
 * delay for a lower one. Confirm and not now both end by hiding the panel.
 */
#include "engagement/RatingWidget.h"

#include "backend/PlayerHandler.h"
#include "backend/Server.h"
#include "engagement/DorixRateAppManager.h"
#include "engagement/PopUpSettings.h"
#include "engine/GameObject.h"
#include "engine/WaitSeconds.h"
#include "engine/net/UrlOpener.h"
#include "engine/ui/Text.h"
#include "monetisation/Dispatcher.h"
#include "settings/GameSettings.h"
#include "settings/GameSettingsManager.h"
#include "shell/TextManager.h"
#include "shell/UITextLookup.h"
#include "shell/WidgetKit.h"

namespace {

constexpr Engine::ColorF STAR_OFF = Engine::ColorF::FromRgba(0xD5D7EAFF);

void SetActive(const Engine::Ref<Engine::GameObject>& object, bool active) {
    if (Engine::GameObject* live = object.Get()) {
        live->SetActive(active);
    }
}

} // namespace

int RatingWidget::ReviewThreshold() {
    // The settings may not have arrived when a star is pressed, so a missing manager, settings
    // object or ratings section falls back to the default.
    const Tarvo::GameSettingsManager* manager =
        Tarvo::GameSettingsManager::IsInitialized() ? Tarvo::GameSettingsManager::Instance() : nullptr;
    const auto& settings = manager != nullptr ? manager->GetGameSettings() : nullptr;
    return settings != nullptr && settings->ratingsSettings != nullptr
               ? settings->ratingsSettings->ratingReviewThreshold
               : DEFAULT_REVIEW_THRESHOLD;
}

std::string RatingWidget::FeedbackEmailLink() {
    using Core::Localisation::TextManager;
    std::string version;
    if (Tarvo::Server::IsInitialized()) {
        if (Tarvo::Server* server = Tarvo::Server::Instance()) {
            version = server->AuthDetails().GetAuthGameEditionVersion();
        }
    }
    // Subject and body are escaped because spaces, line breaks or an ampersand in them would break
    // the link. Without a server the version stays empty and the link is still valid.
    return "mailto:" + TextManager::Get("StartScreen.EmailRecipient") +
           "?subject=" + PopUpSettings::MyEscapeURL(TextManager::Get("StartScreen.EmailSubject")) + "&body=" +
           PopUpSettings::MyEscapeURL("PlayerID: " + PlayerHandler::GetPlayerID() + "\nVersion: " + version);
}

void RatingWidget::SetText(const Engine::Ref<Engine::Text>& text, const char* key) {
    if (Engine::Text* live = text.Get()) {
        // A lookup component takes the key itself; without one the text is translated here.
        if (auto* lookup = live->GetGameObject()->GetComponent<UITextLookup>()) {
            lookup->SetText(key);
        } else {
            live->SetText(Core::Localisation::TextManager::Get(key));
        }
    }
}

void RatingWidget::Show() {
    m_rating = 0;
    m_rated = false;
    for (const auto& star : m_stars) {
        if (Engine::Text* live = star.Get()) {
            live->SetColor(STAR_OFF);
        }
    }
    SetText(m_title, "RatingWidget.Title");
    SetActive(m_confirmButton, false);
    SetActive(m_actionLaterButton, true);
    GetGameObject()->SetActive(true);
}

void RatingWidget::Hide() {
    GetGameObject()->SetActive(false);
}

bool RatingWidget::IsShown() const {
    return GetGameObject()->IsActiveSelf();
}

// With the default threshold of 2, star 3 shows the review caption and locks the row, while star 2
// shows the feedback caption and locks it 1.5 seconds later. Pressing star 4 within that time
// still switches to review.
void RatingWidget::OnStarPressed(int number) {
    if (m_rated || number < 1 || number > STAR_COUNT) {
        return;
    }
    m_rating = number;
    for (int i = 0; i < STAR_COUNT; ++i) {
        if (Engine::Text* star = m_stars[static_cast<std::size_t>(i)].Get()) {
            star->SetColor(i < number ? WidgetKit::GOLD : STAR_OFF);
        }
    }
    SetActive(m_confirmButton, true);
    if (number > ReviewThreshold()) {
        // A lower star pressed just before may have left a routine waiting; its feedback title
        // would otherwise replace the review title.
        StopRoutine(m_showButtons);
        SetText(m_title, "RatingWidget.ReviewTitle");
        SetText(m_confirmText, "RatingWidget.Review");
        m_rated = true;
    } else {
        SetText(m_confirmText, "RatingWidget.GiveFeedback");
        // Another star can still be pressed until the feedback title comes.
        StopRoutine(m_showButtons);
        // Each lower star restarts the full delay.
        m_showButtons = StartRoutine(ShowFeedbackButtons());
    }
}

Engine::Routine RatingWidget::ShowFeedbackButtons() {
    co_await Engine::WaitSeconds{SHOW_BUTTON_DELAY};
    SetText(m_title, "RatingWidget.FeedbackTitle");
    m_rated = true;
}

void RatingWidget::OnConfirmPressed() {
    if (m_rating == 0) {
        return;
    }
    Core::Analytics::Dispatcher::SendEvent("rate_us_pressed", "rating", std::to_string(m_rating));
    if (m_rating > ReviewThreshold()) {
        // Sent to review: the prompt does not come back.
        if (DorixRateAppManager* manager = DorixRateAppManager::Instance()) {
            manager->SetAppReviewed();
            manager->GoToRateUsPage();
        }
    } else {
        Engine::Net::UrlOpener::Open(FeedbackEmailLink(), true);
        Core::Analytics::Dispatcher::SendEvent("email_feedback_clicked");
    }
    Hide();
}

void RatingWidget::OnNotNowPressed() {
    Hide();
    if (DorixRateAppManager* manager = DorixRateAppManager::Instance()) {
        manager->SetAppRatedPositiveNotNow();
    }
}
