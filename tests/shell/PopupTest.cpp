/*
 * Opens popups in a booted game and checks which of them count as active, which one the back key
 * reaches, and when their objects are really destroyed. The popups share one static count behind
 * PopupBase, so a test reads NumPopupsActive after each step that should move it. Closing and
 * destruction are separate events: the count falls inside the closing call, while the object may
 * live on for its outro until more time has run. Tests that watch for that end hold an
 * Engine::Ref, which turns false once the object is gone.
 */
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/audio/AudioMixer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/AudioManager.h"
#include "shell/GodMessagePopup.h"
#include "shell/PopupForceUpgrade.h"
#include "shell/PopupNoConnection.h"
#include "shell/PopupPausedAfterSoftReset.h"
#include "shell/PopupYesNo.h"
#include "shell/ScreenManager.h"
#include "shell/UIEvents.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Core::Utils::PopupBase;

class PopupTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so m_game is ready here although it is declared
    // below. Google Test makes a new fixture for each test, so each one boots its own game.
    PopupTest() { m_game.Boot(); }

    TestSupport::GameHarness m_game;
};

TEST_F(PopupTest, PopupsOpenAboveTheScreensUnderTheRootCanvas) {
    auto* first = PopupBase::ShowPopup<PopupNoConnection>(PopupNoConnection::TEMPLATE_PATH);
    auto* second =
        PopupBase::ShowPopup<UI::Popups::GodMessagePopup>(UI::Popups::GodMessagePopup::TEMPLATE_PATH);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    Engine::GameObject* canvas = UI::ScreenManager::Instance()->GetCanvasObject();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(second->GetGameObject()->GetParent(), canvas);
    // The newest popup is the last child of the canvas and so is drawn on top.
    EXPECT_EQ(second->GetGameObject()->GetSiblingIndex(), canvas->ChildCount() - 1);
    // The first popup is no longer last once the second has opened, so only its order against the
    // current screen is checked.
    EXPECT_LT(UI::ScreenManager::Instance()->GetCurrentScreen()->GetGameObject()->GetSiblingIndex(),
              first->GetGameObject()->GetSiblingIndex());
    EXPECT_EQ(PopupBase::NumPopupsActive(), 2);
}

TEST_F(PopupTest, PathsAreCaseSensitiveAndAMissingTemplateOpensNothing) {
    struct Case {
        const char* path;
        bool opens;
    };
    // The folder appears as both "PopUps" and "Popups", and one spelling never stands in for the
    // other. Five of the eight rows open, so the loop ends with expected at 5.
    const Case cases[] = {{"PopUps/PopupYesNo", true},        {"Popups/PopupYesNo", false},
                          {"Popups/GodMessagePopup", true},   {"PopUps/GodMessagePopup", false},
                          {"PopUps/PopUpNoConnection", true}, {"PopUps/PopupNoConnection", false},
                          {"Popups/ForceUpgradePopup", true}, {"PopUps/PopupPausedAfterSoftReset", true}};
    int opening = 0;
    const auto token = UIEvents::GameEvent::FromFunction(&opening, [&opening] { ++opening; });
    UIEvents::PopUpOpening.Subscribe(token);
    int expected = 0;
    for (const Case& c : cases) {
        // Asking for the base class lets one loop open popups of different classes. None is
        // closed, so the active count climbs with the rows that open, and a refused path must
        // leave it where it was.
        const bool opened = PopupBase::ShowPopup<PopupBase>(c.path) != nullptr;
        EXPECT_EQ(opened, c.opens) << c.path;
        expected += c.opens ? 1 : 0;
        EXPECT_EQ(PopupBase::NumPopupsActive(), expected) << c.path;
    }
    // The handler refers to a local counter, so it has to leave the event before that local goes
    // out of scope.
    UIEvents::PopUpOpening.Unsubscribe(token);
    EXPECT_EQ(opening, expected);
}

TEST_F(PopupTest, PendingPopupCountsUntilTheNextShow) {
    EXPECT_FALSE(PopupBase::IsTherePopupActive());
    // The pending mark makes a popup count as active although no popup object exists yet.
    PopupBase::LogPendingPopup();
    EXPECT_TRUE(PopupBase::IsTherePopupActive());
    // A failed show does not clear it: nothing was opened.
    PopupBase::ShowPopup<PopupYesNo>("PopUps/Nothing");
    EXPECT_TRUE(PopupBase::IsTherePopupActive());
    // A show that succeeds takes over from the pending mark. If the mark stayed, the last check
    // would still see an active popup after this one has closed.
    auto* popup = PopupBase::ShowPopup<PopupNoConnection>(PopupNoConnection::TEMPLATE_PATH);
    popup->OnClosePressed();
    EXPECT_FALSE(PopupBase::IsTherePopupActive());
}

TEST_F(PopupTest, TwoOpenPopupsIgnoreTheBackKeyUntilOneIsClosed) {
    Engine::Ref<PopupNoConnection> first =
        PopupBase::ShowPopup<PopupNoConnection>(PopupNoConnection::TEMPLATE_PATH);
    Engine::Ref<PopupNoConnection> second =
        PopupBase::ShowPopup<PopupNoConnection>(PopupNoConnection::TEMPLATE_PATH);
    // With two popups open, neither takes the key, so the count stays at 2.
    m_game.PressBack();
    EXPECT_EQ(PopupBase::NumPopupsActive(), 2);
    EXPECT_FALSE(first->IsClosing());
    EXPECT_FALSE(second->IsClosing());

    second->OnClosePressed();
    EXPECT_EQ(PopupBase::NumPopupsActive(), 1);
    m_game.PressBack();
    EXPECT_EQ(PopupBase::NumPopupsActive(), 0);
    // The count is already 0. The half second is for the outros, after which both references must
    // be empty.
    m_game.RunSeconds(0.5);
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
}

TEST_F(PopupTest, YesNoAnswersOnceAndNeverClosesOnBack) {
    std::vector<int> answers;
    Engine::Ref<PopupYesNo> popup = PopupBase::ShowPopup<PopupYesNo>(
        PopupYesNo::TEMPLATE_PATH, [&answers](int answer) { answers.push_back(answer); });
    ASSERT_TRUE(popup);
    popup->Init("Title", "Body");
    m_game.PressBack();
    EXPECT_FALSE(popup->IsClosing());

    // The first answer starts the close, so the second No, the Yes and the plain Close all meet a
    // popup that is already closing and must add nothing. No frame runs between the calls.
    popup->PressedNo();
    popup->PressedNo();
    popup->PressedYes();
    popup->Close();
    EXPECT_EQ(answers, std::vector<int>{PopupYesNo::NO});
    EXPECT_EQ(PopupBase::NumPopupsActive(), 0);
}

TEST_F(PopupTest, YesNoThatDoesNotAutoCloseStaysOpenAfterAnAnswer) {
    std::vector<int> answers;
    auto* popup = PopupBase::ShowPopup<PopupYesNo>(PopupYesNo::TEMPLATE_PATH,
                                                   [&answers](int answer) { answers.push_back(answer); });
    popup->Init("Update", "Please update", "", "")->HideNoButton()->NotAutoClose();
    EXPECT_FALSE(popup->m_noButton->IsActiveSelf());
    // The one button left stands in the middle of the card.
    EXPECT_FLOAT_EQ(Engine::RectTransform::Of(popup->m_yesButton.Get())->GetAnchoredPosition().x, 0.0f);
    EXPECT_EQ(popup->m_confirm->GetText(), "Yes");
    // NotAutoClose keeps the popup open after an answer, so each press reports again: two presses
    // give two answers, where a popup that closes itself would give one.
    popup->PressedYes();
    popup->PressedYes();
    EXPECT_EQ(answers, (std::vector<int>{PopupYesNo::YES, PopupYesNo::YES}));
    EXPECT_FALSE(popup->IsClosing());
    EXPECT_EQ(PopupBase::NumPopupsActive(), 1);
}

TEST_F(PopupTest, AClosedPopupPlaysItsOutroUnlessItIsInactive) {
    Engine::Ref<UI::Popups::GodMessagePopup> shown =
        PopupBase::ShowPopup<UI::Popups::GodMessagePopup>(UI::Popups::GodMessagePopup::TEMPLATE_PATH);
    Engine::Ref<UI::Popups::GodMessagePopup> hidden =
        PopupBase::ShowPopup<UI::Popups::GodMessagePopup>(UI::Popups::GodMessagePopup::TEMPLATE_PATH);
    m_game.RunSeconds(0.5);
    shown->Close();
    // An inactive object cannot play an outro, so its destruction has nothing to wait for. Both
    // popups leave the count at once all the same.
    hidden->GetGameObject()->SetActive(false);
    hidden->Close();
    EXPECT_EQ(PopupBase::NumPopupsActive(), 0);
    // Three frames are enough to destroy the hidden popup but too few for the outro of the shown
    // one, which tells the two paths apart.
    m_game.RunFrames(3);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(hidden);
    m_game.RunSeconds(0.5);
    EXPECT_FALSE(shown);
}

TEST_F(PopupTest, APopupDestroyedWithoutClosingIsNoLongerCounted) {
    auto* gone = PopupBase::ShowPopup<PopupNoConnection>(PopupNoConnection::TEMPLATE_PATH);
    Engine::Ref<PopupNoConnection> kept =
        PopupBase::ShowPopup<PopupNoConnection>(PopupNoConnection::TEMPLATE_PATH);
    // This goes round Close, so the destruction itself has to take the popup off the count, from 2
    // to 1.
    Engine::Object::DestroyImmediate(gone->GetGameObject());
    EXPECT_EQ(PopupBase::NumPopupsActive(), 1);
    // The one left is now the only popup, so the back key closes it.
    m_game.PressBack();
    EXPECT_EQ(PopupBase::NumPopupsActive(), 0);
    m_game.RunSeconds(0.5);
    EXPECT_FALSE(kept);
    // The close has already counted this popup off. Its destruction half a second later must not
    // do so again, which would give -1.
    EXPECT_EQ(PopupBase::NumPopupsActive(), 0);
}

TEST_F(PopupTest, PausedPopupStopsGameTimeAndTheBackKeyAlwaysContinues) {
    PopupBase::ShowPopup<PopupNoConnection>(PopupNoConnection::TEMPLATE_PATH);
    PopupPausedAfterSoftReset::TryToShow();
    // The second call finds the popup already showing and opens nothing: the count is 2, one
    // connection popup and one paused popup, and not 3.
    PopupPausedAfterSoftReset::TryToShow();
    EXPECT_EQ(PopupBase::NumPopupsActive(), 2);
    EXPECT_TRUE(PopupPausedAfterSoftReset::IsShowing());
    m_game.RunFrames(1);
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);

    // Two popups are open, yet the paused popup continues on the back key; the other one stays.
    m_game.PressBack();
    EXPECT_FALSE(PopupPausedAfterSoftReset::IsShowing());
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(PopupBase::NumPopupsActive(), 1);
}

TEST_F(PopupTest, APausedPopupOpensFullyWhileTheClockStandsStill) {
    auto* popup =
        PopupBase::ShowPopup<PopupPausedAfterSoftReset>(PopupPausedAfterSoftReset::TEMPLATE_PATH, nullptr);
    ASSERT_NE(popup, nullptr);
    // Game time is frozen while these frames run. An intro driven by scaled time would stay at its
    // starting pose, so full alpha and full scale show that the popup opens on unscaled time.
    m_game.RunSeconds(1.0);
    ASSERT_EQ(Engine::Time::TimeScale(), 0.0f);
    Engine::GameObject* card = popup->GetGameObject()->FindChild("Card");
    ASSERT_NE(card, nullptr);
    EXPECT_FLOAT_EQ(card->GetComponent<Engine::CanvasGroup>()->GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(Engine::RectTransform::Of(card)->GetLocalScale().x, 1.0f);
}

TEST_F(PopupTest, APausedPopupDestroyedWithoutItsButtonGivesBackTimeAndSound) {
    Core::Audio::AudioManager* audio = Core::Audio::AudioManager::Instance();
    ASSERT_NE(audio, nullptr);
    // Every sound switch is on: giving the sound back means the snapshot with everything.
    ASSERT_TRUE(audio->AudioEnabled() && audio->MusicEnabled() && audio->SFXEnabled());
    auto* popup =
        PopupBase::ShowPopup<PopupPausedAfterSoftReset>(PopupPausedAfterSoftReset::TEMPLATE_PATH, nullptr);
    ASSERT_NE(popup, nullptr);
    m_game.RunFrames(1);
    ASSERT_EQ(Engine::Time::TimeScale(), 0.0f);
    ASSERT_EQ(audio->GetAudioMixer()->GetCurrentSnapshot(), audio->m_noneSnapshot);

    // No button is pressed here, so restoring the time scale and the sound snapshot has to be part
    // of the popup's own teardown. Destroy takes effect with the next frame, hence the frame
    // before the checks.
    Engine::Object::Destroy(popup->GetGameObject());
    m_game.RunFrames(1);
    EXPECT_FALSE(PopupPausedAfterSoftReset::IsShowing());
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(audio->GetAudioMixer()->GetCurrentSnapshot(), audio->m_allSnapshot);
}

TEST_F(PopupTest, ForceUpgradeCannotBeClosed) {
    auto* popup =
        PopupBase::ShowPopup<UI::Popups::PopupForceUpgrade>(UI::Popups::PopupForceUpgrade::TEMPLATE_PATH);
    ASSERT_NE(popup, nullptr);
    // Both ways out are tried, the direct call and the back key. The count is the telling check,
    // since the object of a closing popup can outlive a frame or more for its outro.
    popup->Close();
    m_game.PressBack();
    m_game.RunFrames(1);
    EXPECT_FALSE(popup->IsDestroyed());
    EXPECT_EQ(PopupBase::NumPopupsActive(), 1);
}

} // namespace
