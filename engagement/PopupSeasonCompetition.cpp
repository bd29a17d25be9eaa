/*
 * Drives a competition popup through two steps held in m_currentState, with one continue button
 * that means something different in each. A competition comes in through Init or as a server
 * answer, and ProcessCompetition keeps it and saves its id and whether it still runs. The player's
 * pick is not a member: PickTeam and the opt-out write it to the save data, and
 * PressedContinuePlayingButton reads it back from there. Init has to run first, since until then
 * the state is NONE and continue merely closes.
 */
#include "engagement/PopupSeasonCompetition.h"

#include "backend/Server.h"
#include "backend/TarvoEvents.h"
#include "core/BucketKeyTable.h"
#include "core/SaveDataManager.h"
#include "engagement/SeasonCompetition.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "monetisation/AdsManager.h"
#include "monetisation/Dispatcher.h"
#include "shell/TextManager.h"

namespace {

using Core::Utils::SaveDataManager;
namespace Keys = SaveKeys::Competition;

void Show(Engine::GameObject* object, bool on) {
    if (object != nullptr) {
        object->SetActive(on);
    }
}

void Interactable(Engine::Button* button, bool on) {
    if (button != nullptr) {
        button->SetInteractable(on);
    }
}

// Flips the image horizontally by negating its x scale and leaving y alone, so a scale of (1, 1)
// becomes (-1, 1) and a second call would undo the first.
void Mirror(Engine::RectTransform* image) {
    if (image != nullptr) {
        const Engine::Vector2 scale = image->GetLocalScale();
        image->SetLocalScale(Engine::Vector2{-scale.x, scale.y});
    }
}

} // namespace

void PopupSeasonCompetition::OnCreated() {
    PopupBase::OnCreated();
    Tarvo::Utils::TarvoEvents::NewPlayer.Subscribe<&PopupSeasonCompetition::HandleNewPlayer>(this);
    if (Core::Ads::AdsManager* ads = Core::Ads::AdsManager::Instance()) {
        // The setting found here is put back in OnDestroyed, so closing the popup does not switch
        // banners on for a player who had them off before.
        m_bannerWasOn = ads->AreBannerAdsEnabled();
        ads->EnableBannerAds(false);
    }
}

void PopupSeasonCompetition::OnDestroyed() {
    // Has to match the subscription in OnCreated; otherwise the event would keep a handler bound
    // to a popup that no longer exists.
    Tarvo::Utils::TarvoEvents::NewPlayer.Unsubscribe<&PopupSeasonCompetition::HandleNewPlayer>(this);
    if (Core::Ads::AdsManager* ads = Core::Ads::AdsManager::Instance()) {
        ads->EnableBannerAds(m_bannerWasOn);
    }
    PopupBase::OnDestroyed();
}

// Clears the saved team before anything is shown, because an empty team id is how the continue
// button recognises that nothing was picked yet. The active flag is set to true provisionally, and
// ProcessCompetition corrects it once a competition is known. Only the explanation step creates
// the server helper, so a popup opened on the team step sends no request.
void PopupSeasonCompetition::Init(State state, std::shared_ptr<DorixServerObjects::Competition> competition) {
    m_currentState = state;
    SaveDataManager::DeleteKey(Keys::XMAS_TEAM_ID);
    SaveDataManager::DeleteKey(Keys::XMAS_TEAM_TYPE);
    SaveDataManager::SetBool(Keys::XMAS_COMPETITION_ACTIVE, true);
    SetContinueText("PopupHalloween.PickTeamContinueNoneSelected");
    Interactable(m_pickTeamContinueButton, false);
    Show(m_confirmOptOutObject, false);
    Show(m_explanationObject, state == State::EXPLANATION);
    Show(m_pickTeamObject, state == State::PICK_TEAM);
    if (state == State::EXPLANATION) {
        m_competitionsServer = std::make_unique<CompetitionsServer>(this);
        SaveDataManager::SetBool(Keys::XMAS_SEEN_EXPLANATION, true);
        if (competition) {
            ProcessCompetition(std::move(competition));
        } else {
            AskForCompetitions();
        }
    }
    // Half the players see the teams the other way round, so neither side wins by its place.
    if (Engine::Random::Range(0, 100) < 50 && m_teamLeftObject != nullptr && m_teamRightObject != nullptr) {
        // Only the places are exchanged and the images mirrored. The left object and index 0 still
        // stand for the same team, wherever it is drawn.
        m_swapped = true;
        const Engine::Vector2 left = m_teamLeftObject->GetAnchoredPosition();
        m_teamLeftObject->SetAnchoredPosition(m_teamRightObject->GetAnchoredPosition());
        m_teamRightObject->SetAnchoredPosition(left);
        Mirror(m_teamLeftImage);
        Mirror(m_teamRightImage);
    }
}

void PopupSeasonCompetition::AskForCompetitions() {
    // Without a player the back end would refuse; the new-player event asks again.
    Tarvo::Server* server = Tarvo::Server::Instance();
    if (m_competitionsServer && server != nullptr && !server->AuthDetails().GetAuthPlayerId().empty()) {
        m_competitionsServer->GetCompetitions();
    }
}

void PopupSeasonCompetition::HandleNewPlayer(const std::shared_ptr<TarvoObjects::Player>&) {
    // Past the explanation step the event is ignored, so a player change sends no new request
    // while the teams are being picked.
    if (m_currentState == State::EXPLANATION && m_competitionsServer) {
        m_competitionsServer->GetCompetitions();
    }
}

void PopupSeasonCompetition::GetCompetitionsSuccess(std::shared_ptr<Tarvo::ResponseObjectHandler> answer) {
    if (SaveDataManager::GetBool(Keys::XMAS_COMPETITION_SEEN_RESULTS)) {
        return;
    }
    // An answer without a current competition leaves m_competition as it was.
    if (auto competition = SeasonCompetition::FindCurrent(answer)) {
        ProcessCompetition(std::move(competition));
    }
}

void PopupSeasonCompetition::ProcessCompetition(
    std::shared_ptr<DorixServerObjects::Competition> competition) {
    m_competition = std::move(competition);
    // The stats popup later requests the competition by this id. A missing id is saved as an empty
    // string, which makes that popup send no request.
    SaveDataManager::SetString(Keys::XMAS_COMPETITION_ID, m_competition->objectID.value_or(""));
    SaveDataManager::SetBool(Keys::XMAS_COMPETITION_ACTIVE, !SeasonCompetition::HasFinished(*m_competition));
}

void PopupSeasonCompetition::SetContinueText(const char* key) {
    if (m_pickTeamContinueText != nullptr) {
        SetLabelText(m_pickTeamContinueText, Core::Localisation::TextManager::Get(key));
    }
}

void PopupSeasonCompetition::EnterPickTeam() {
    m_currentState = State::PICK_TEAM;
    Show(m_explanationObject, false);
    Show(m_pickTeamObject, true);
}

// Saves the pick at once, before continue is pressed, so choosing the other side simply overwrites
// it. It needs a known competition because the team id is looked up in it. The picked side's
// button is disabled and the other enabled: after index 0 the left one is locked and marked, while
// the right one can still be pressed to switch.
void PopupSeasonCompetition::PickTeam(int index, const char* continueText) {
    if (IsClosing() || m_currentState != State::PICK_TEAM || !m_competition) {
        return;
    }
    SaveDataManager::SetString(Keys::XMAS_TEAM_ID, SeasonCompetition::TeamId(*m_competition, index));
    SaveDataManager::SetInt(Keys::XMAS_TEAM_TYPE, index);
    SetContinueText(continueText);
    PlaySound("ButtonPositive");
    Interactable(m_pickTeamContinueButton, true);
    Interactable(index == 0 ? m_teamLeftButton : m_teamRightButton, false);
    Interactable(index == 0 ? m_teamRightButton : m_teamLeftButton, true);
    Show(m_teamLeftPicked, index == 0);
    Show(m_teamRightPicked, index != 0);
}

void PopupSeasonCompetition::OnTeamLeftPressed() {
    PickTeam(static_cast<int>(SeasonCompetition::TeamType::LEFT), "PopUpChristmas.PickTeamContinueSnowman");
}

void PopupSeasonCompetition::OnTeamRightPressed() {
    PickTeam(static_cast<int>(SeasonCompetition::TeamType::RIGHT), "PopUpChristmas.PickTeamContinueElf");
}

void PopupSeasonCompetition::OnOptOutPressed() {
    PlaySound("ButtonNegative");
    Show(m_confirmOptOutObject, true);
}

void PopupSeasonCompetition::OnOptOutCancelPressed() {
    PlaySound("ButtonPositive");
    Show(m_confirmOptOutObject, false);
}

void PopupSeasonCompetition::OnOptOutConfirmPressed() {
    if (IsClosing()) {
        return;
    }
    PlaySound("ButtonNegative");
    // Opting out is stored like a pick, with its own team id and the type NONE, and then goes
    // through the continue step as if a team had been chosen.
    SaveDataManager::SetString(Keys::XMAS_TEAM_ID, SeasonCompetition::OPTED_OUT_TEAM_ID);
    SaveDataManager::SetInt(Keys::XMAS_TEAM_TYPE, static_cast<int>(SeasonCompetition::TeamType::NONE));
    PressedContinuePlayingButton();
}

void PopupSeasonCompetition::PressedContinuePlayingButton() {
    if (IsClosing()) {
        return;
    }
    if (m_currentState == State::EXPLANATION) {
        if (m_competition) {
            Core::Analytics::Dispatcher::SendEvent("competition_acknowledged", "competition_id",
                                                   JsonValue(m_competition->objectID.value_or("")));
            // A finished competition is still reported as acknowledged, but the popup then closes
            // instead of offering the teams.
            if (SeasonCompetition::HasFinished(*m_competition)) {
                Close();
            } else {
                PlaySound("PickYourSide");
                EnterPickTeam();
            }
        } else {
            Close();
        }
    } else if (m_currentState == State::PICK_TEAM) {
        const std::string teamId = SaveDataManager::GetString(Keys::XMAS_TEAM_ID, "");
        // With nothing picked since Init cleared the id, the popup stays open.
        if (!teamId.empty()) {
            SaveDataManager::SetBool(Keys::XMAS_ACKNOWLEDGED, true);
            // The days left are frozen at the moment of joining, because the stats popup works out
            // the personal target from them later.
            const std::int32_t days =
                SeasonCompetition::DaysRemainingOnJoin(m_competition ? m_competition->msRemaining : 0);
            SaveDataManager::SetInt(Keys::XMAS_COMPETITION_DAYS_REMAINING_ON_JOIN, days);
            Core::Analytics::Dispatcher::SendEvent(
                "competition_picked_team",
                {{"competition_id", m_competition ? m_competition->objectID.value_or("") : std::string()},
                 {"team_id", teamId},
                 {"days_remaining", days}});
            if (m_callback) {
                m_callback(TEAM_PICKED);
            }
            Close();
        }
    } else {
        Close();
    }
    PlaySound("ButtonPositive");
}
