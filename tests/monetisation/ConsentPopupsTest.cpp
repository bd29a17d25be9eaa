/*
 * Plays an EU player who answers the consent popups, changes the answer in the privacy settings
 * and meets the reminder, then checks the saved answer, the tracking switches and the uploads the
 * loopback back end received. BootAndReturn brings the game to the moment the popup is due, Press
 * taps a button by its path, Settle runs the frames a popup needs to open or close, and
 * WaitForAnswers runs frames until uploads have arrived. Settings are edited in memory after they
 * load. Time scale, listener volume, language and the link launcher are global, so tests that
 * change them put them back.
 */
#include "core/BucketKeyTable.h"
#include "core/SaveDataManager.h"
#include "engagement/PopUpSettings.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/audio/Audio.h"
#include "engine/net/UrlOpener.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "monetisation/GDPRManager.h"
#include "monetisation/GDPRReminderWidget.h"
#include "monetisation/GDPRToggleBox.h"
#include "monetisation/Handler.h"
#include "monetisation/PopUpGDPR.h"
#include "monetisation/PopUpGDPROneTap.h"
#include "monetisation/PopUpGDPRPrivacy.h"
#include "monetisation/PopUpGDPRReminder.h"
#include "platform/AttributionSdk.h"
#include "platform/DeviceLocation.h"
#include "settings/GameSettingsManager.h"
#include "shell/DorixBootstrap.h"
#include "tests/support/GameHarness.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Online.h"
#include "tests/support/PointerDriver.h"
#include "tests/support/RecordingAnalytics.h"
#include "tests/support/RunUntil.h"
#include "tests/support/loopback/LoopbackBackend.h"
#include "tests/support/loopback/LoopbackConsent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Core::GDPR::GDPRManager;
using TestSupport::PointerDriver;

// An EU player against the loopback back end, with consent switched on by the settings.
class ConsentPopupsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(TestSupport::StartLiveBackend(m_backend));
        // Set before the first boot, so that the game starts as an EU player's from the beginning.
        Platform::DeviceLocation::SetCountry("DE");
        // Several tests check IsStarted, which would otherwise still show the state an earlier
        // test left.
        Platform::AttributionSdk::Reset();
    }
    void TearDown() override {
        // The game stops first, so that it never runs with the country reset or the back end gone.
        m_game.Shutdown();
        Platform::DeviceLocation::Reset();
        TestSupport::StopLiveBackend(m_backend);
    }
    // The built-in settings leave consent off; switched on, the popup is due at the next return.
    // A later run: the start screen is under the popups.
    void BootAndReturn(bool oneTap, bool allowNoConsent = true) {
        // The first call in a test boots once just to save the tutorial as completed, so the boot
        // that follows counts as a later run. A second call in the same test finds the flag set
        // and goes straight to that boot, with the saved answers kept.
        if (!m_tutorialDone) {
            m_game.Boot();
            Core::Utils::SaveDataManager::SetInt(SaveKeys::Ftue::FTUE_COMPLETED, 1);
            m_game.Shutdown();
            m_tutorialDone = true;
        }
        // The hook changes the loaded settings during the boot. Nothing here saves the change, so
        // each boot has to make it again.
        m_game.Boot([oneTap, allowNoConsent] {
            auto& gdpr = Tarvo::GameSettingsManager::Instance()->HeldSettings()->gdpr;
            gdpr->enabled = true;
            gdpr->useOneTapGDPRPopUp = oneTap;
            gdpr->allowNoConsent = allowNoConsent;
        });
        // This pause and resume is the return that makes the popup due; the frames after it let
        // the popup open.
        m_game.Pause();
        m_game.Resume();
        m_game.RunFrames(30);
    }
    static GDPRManager* Manager() { return GDPRManager::Instance(); }
    // The version serves both as part of the saved answer's key and as the consent_id of the
    // uploaded answer.
    static std::string Version() { return DorixBootstrap::Instance()->GetGDPRData()->version; }
    // The version's answers the back end holds, in arrival order.
    std::vector<std::string> Answers() { return AnswersFor(Version()); }
    std::vector<std::string> AnswersFor(const std::string& consentID) {
        // Duplicates are kept on purpose: an answer sent twice gives two entries, which the exact
        // comparisons in the tests then catch. An upload can hold several elements, and those with
        // another consent_id are passed over.
        std::vector<std::string> answers;
        for (const auto& upload : m_backend.FeatureOf<TestSupport::LoopbackConsent>()->Uploads()) {
            for (std::size_t i = 0; i < upload.consentList.Size(); ++i) {
                const JsonTable* element = upload.consentList[i].AsTable();
                if (element != nullptr && element->Get("consent_id").AsString("") == consentID) {
                    answers.push_back(element->Get("status").AsString(""));
                }
            }
        }
        return answers;
    }
    // Runs frames until the back end holds count answers for the version, then a few more.
    bool WaitForAnswers(std::size_t count) { return WaitForAnswers(count, Version()); }
    bool WaitForAnswers(std::size_t count, const std::string& consentID) {
        // The wait ends at count or more, but the result demands exactly count after 30 further
        // frames. With a count of 1, a second copy arriving in those frames turns the result
        // false. A wait that times out needs no check of its own, as the count is then too low.
        TestSupport::RunUntil(m_game,
                              [this, count, &consentID] { return AnswersFor(consentID).size() >= count; });
        m_game.RunFrames(30);
        return AnswersFor(consentID).size() == count;
    }
    template <class T>
    static T* Open() {
        // Gives null when no active T exists, which is how the tests tell that a popup has closed.
        return Engine::SceneManager::FindFirstActive<T>();
    }
    // Taps the named button of the open popup of type T and lets the frame run.
    template <class T>
    static void Press(const char* path) {
        // A failed ASSERT leaves only this helper and the calling test goes on, so the path is
        // added to each message. The check for an active object keeps a button on a hidden page
        // from being tapped.
        T* popup = Engine::SceneManager::FindFirstActive<T>();
        ASSERT_NE(popup, nullptr) << path;
        Engine::GameObject* object = popup->GetGameObject()->FindChild(path);
        ASSERT_NE(object, nullptr) << path;
        ASSERT_TRUE(object->IsActiveInHierarchy()) << path;
        PointerDriver::Tap(Engine::RectTransform::Of(object));
    }
    void Settle() { m_game.RunFrames(40); }

    // Declared before the game, so it is destroyed after it.
    TestSupport::LoopbackBackend m_backend;
    TestSupport::GameHarness m_game;
    // Belongs to one test, since each test gets a fresh fixture.
    bool m_tutorialDone = false;
};

TEST_F(ConsentPopupsTest, RefusingInTheClassicPopupStopsTrackingAndTheBackEndHearsItOnce) {
    BootAndReturn(false);
    auto* popup = Engine::SceneManager::FindFirstActive<UI::Popups::PopUpGDPR>();
    ASSERT_NE(popup, nullptr) << "the EU player sees the consent popup";
    EXPECT_FALSE(popup->m_ok.Get()->GetInteractable()) << "OK waits for the tick";
    Press<UI::Popups::PopUpGDPR>("Card/NoThanksButton");
    Settle();
    EXPECT_EQ(Engine::SceneManager::FindFirstActive<UI::Popups::PopUpGDPR>(), nullptr);
    // Stored answers are 1 for consent, 0 for refusal and -1 when nothing is stored for the
    // version.
    EXPECT_EQ(GDPRManager::StoredAnswer(Version()), 0);
    EXPECT_FALSE(Manager()->CanTrack());
    EXPECT_TRUE(GDPRManager::Switches().limitUserTracking);
    EXPECT_FALSE(GDPRManager::Switches().analyticsCollection);
    EXPECT_FALSE(Platform::AttributionSdk::IsStarted());
    ASSERT_TRUE(WaitForAnswers(1));
    EXPECT_EQ(Answers(), std::vector<std::string>{"refused"});

    // Asked once per version: the next run does not ask again.
    m_game.Shutdown();
    // The saved refusal is the only thing that differs from the first call, so it must be what
    // keeps the popup away.
    BootAndReturn(false);
    EXPECT_EQ(Engine::SceneManager::FindFirstActive<UI::Popups::PopUpGDPR>(), nullptr);
}

TEST_F(ConsentPopupsTest, AgreeingInTheClassicPopupShowsTheRevokePageAndTracksOnClose) {
    // The second false switches allowNoConsent off, which takes the refusal button out of the
    // popup.
    BootAndReturn(false, false);
    auto* popup = Engine::SceneManager::FindFirstActive<UI::Popups::PopUpGDPR>();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->m_noThanks.Get()->IsActiveSelf()) << "no refusal unless the settings allow it";
    EXPECT_FALSE(popup->m_footer.Get()->GetGameObject()->IsActiveSelf());
    Press<UI::Popups::PopUpGDPR>("Card/AcceptGroup/TickRow/TickBox");
    EXPECT_TRUE(popup->m_ok.Get()->GetInteractable());
    Press<UI::Popups::PopUpGDPR>("Card/AcceptGroup/OkButton");
    Settle();
    // Comparing with the earlier pointer shows that the same popup turned to another page, and not
    // that a new one opened.
    ASSERT_EQ(Engine::SceneManager::FindFirstActive<UI::Popups::PopUpGDPR>(), popup)
        << "stays on the revoke page";
    EXPECT_TRUE(popup->m_revokeGroup.Get()->IsActiveSelf());
    // The consent already counts while the revoke page is open; the SDK's start is checked after
    // the close.
    EXPECT_TRUE(Manager()->CanTrack());
    Press<UI::Popups::PopUpGDPR>("Card/RevokeGroup/CloseButton");
    Settle();
    EXPECT_EQ(Engine::SceneManager::FindFirstActive<UI::Popups::PopUpGDPR>(), nullptr);
    EXPECT_TRUE(Platform::AttributionSdk::IsStarted());
    ASSERT_TRUE(WaitForAnswers(1));
    EXPECT_EQ(Answers(), std::vector<std::string>{"consented"});
}

TEST_F(ConsentPopupsTest, RefusingInTheOneTapPopupAndTakingItBackInThePrivacySettings) {
    using UI::Popups::PopUpGDPROneTap;
    using UI::Popups::PopUpGDPRPrivacy;
    // Made before the boot, so that it is already listening when the game sends its first events.
    TestSupport::RecordingAnalytics analytics;
    BootAndReturn(true);
    // Flushing first pushes the events still queued from the boot into the recorder, where Clear
    // drops them. With Clear alone they would turn up at the next flush, among the events of the
    // taps below.
    Core::Analytics::Handler::FlushSession();
    analytics.Clear();
    PopUpGDPROneTap* oneTap = Open<PopUpGDPROneTap>();
    ASSERT_NE(oneTap, nullptr);
    EXPECT_EQ(Open<UI::Popups::PopUpGDPR>(), nullptr);
    EXPECT_FALSE(oneTap->m_learnMoreButton.Get()->GetInteractable()) << "learn more waits for the policy";
    Press<PopUpGDPROneTap>("Card/OpeningPage/PolicyToggle/Track");
    EXPECT_TRUE(oneTap->m_policyToggle.Get()->GetStatus());
    EXPECT_TRUE(oneTap->m_learnMoreButton.Get()->GetInteractable());
    EXPECT_FALSE(oneTap->m_letsGoButton.Get()->GetInteractable()) << "let's go needs both switches";
    // Refusing takes four taps from here: learn more, the support button, then one on each of the
    // two confirmation pages. The state is read straight after each tap that turns a page.
    Press<PopUpGDPROneTap>("Card/OpeningPage/LearnMoreButton");
    EXPECT_EQ(oneTap->GetState(), PopUpGDPROneTap::State::LEARN_MORE_PAGE);
    Press<PopUpGDPROneTap>("Card/LearnMorePage/ISupportThisButton");
    EXPECT_EQ(oneTap->GetState(), PopUpGDPROneTap::State::ARE_YOU_SURE_STAGE_1);
    EXPECT_FALSE(oneTap->m_title.Get()->GetGameObject()->IsActiveSelf());
    Press<PopUpGDPROneTap>("Card/AreYouSurePage1/IUnderstandButton");
    EXPECT_EQ(oneTap->GetState(), PopUpGDPROneTap::State::ARE_YOU_SURE_STAGE_2);
    EXPECT_EQ(GDPRManager::StoredAnswer(Version()), -1) << "nothing is stored before the last page";
    Press<PopUpGDPROneTap>("Card/AreYouSurePage2/IUnderstandButton");
    Settle();
    EXPECT_EQ(Open<PopUpGDPROneTap>(), nullptr);
    EXPECT_EQ(GDPRManager::StoredAnswer(Version()), 0);
    EXPECT_FALSE(Manager()->CanTrack());
    EXPECT_TRUE(GDPRManager::Switches().limitUserTracking);
    EXPECT_FALSE(Platform::AttributionSdk::IsStarted());
    // The events of the taps may still be queued, so they are flushed before the records are read.
    Core::Analytics::Handler::FlushSession();
    std::vector<std::string> events;
    for (const JsonTable& record : analytics.Records()) {
        const std::string name = record.Get("event_type").AsString();
        if (name.starts_with("gdpr_")) {
            const JsonTable* parameters = record.Get("parameters").AsTable();
            // Not each event has these parameters, so a missing one is left out of the text.
            const JsonValue* count = parameters != nullptr ? parameters->Find("count") : nullptr;
            const JsonValue* location = parameters != nullptr ? parameters->Find("location") : nullptr;
            // Joins the name and the parameters found, so one comparison covers names, values and
            // order: gdpr_awesome with a count of 1 becomes "gdpr_awesome 1", and an event with
            // neither parameter is just its name.
            events.push_back(name + (count != nullptr ? " " + std::to_string(count->AsInt()) : "") +
                             (location != nullptr ? " " + location->AsString() : ""));
        }
    }
    EXPECT_EQ(events,
              (std::vector<std::string>{"gdpr_learn_more", "gdpr_awesome 1", "gdpr_complete no_gdpr"}));
    ASSERT_TRUE(WaitForAnswers(1));
    // The policy has a version, and so a consent_id, of its own. The policy switch was turned on
    // before the refusal, so one run uploads "refused" under one id and "consented" under the
    // other.
    const std::string policy = DorixBootstrap::Instance()->GetGDPRData()->privacyPolicyVersion;
    ASSERT_TRUE(WaitForAnswers(1, policy));
    EXPECT_EQ(AnswersFor(policy), std::vector<std::string>{"consented"})
        << "the policy answer goes up with a refusal too";

    // The settings popup leads to the privacy settings, which stop the game while open.
    Core::Utils::PopupBase::ShowPopup<PopUpSettings>(PopUpSettings::TEMPLATE_PATH);
    Settle();
    Press<PopUpSettings>("Card/PrivacyConsentButton");
    PopUpGDPRPrivacy* privacy = Open<PopUpGDPRPrivacy>();
    ASSERT_NE(privacy, nullptr);
    // Read before any Settle, so the game has to stop as the popup opens and not some frames
    // later.
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    EXPECT_EQ(Engine::Audio::ListenerVolume(), 0.0f);
    EXPECT_FALSE(privacy->m_toggle.Get()->GetStatus()) << "the stored refusal";
    // Settle counts frames and not game time, so it also works while the time scale is 0.
    Settle();
    // The switch starts off because of the stored refusal, so one tap turns it on. Consenting
    // needs no further page: Confirm alone stores the answer and closes.
    Press<PopUpGDPRPrivacy>("Card/MainPage/TogglePanel/Toggle/Track");
    Press<PopUpGDPRPrivacy>("Card/MainPage/ConfirmButton");
    EXPECT_TRUE(Manager()->CanTrack()) << "at once, not at the next reconciliation";
    EXPECT_TRUE(GDPRManager::Switches().analyticsCollection);
    EXPECT_FALSE(GDPRManager::Switches().limitUserTracking);
    EXPECT_TRUE(Platform::AttributionSdk::IsStarted());
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(Engine::Audio::ListenerVolume(), 1.0f);
    Settle();
    EXPECT_EQ(Open<PopUpGDPRPrivacy>(), nullptr);
    // Both answers stay at the back end, so the count is 2, and the list must show the refusal
    // before the consent.
    ASSERT_TRUE(WaitForAnswers(2));
    EXPECT_EQ(Answers(), (std::vector<std::string>{"refused", "consented"}));
}

TEST_F(ConsentPopupsTest, ThePrivacySettingsAskTwiceBeforeARefusalAndRestoreTheGameHoweverTheyClose) {
    using UI::Popups::PopUpGDPRPrivacy;
    BootAndReturn(false);
    // Closes the popup of this return unanswered and stores a consent directly, so that the
    // privacy settings open with the switch on.
    Open<UI::Popups::PopUpGDPR>()->Close();
    Manager()->StoreAnswer(true);
    // Neither value is the usual 1, so a popup that put back fixed defaults instead of the earlier
    // values would fail the checks below.
    Engine::Time::SetTimeScale(0.5f);
    Engine::Audio::SetListenerVolume(0.8f);
    auto* privacy = Core::Utils::PopupBase::ShowPopup<PopUpGDPRPrivacy>(PopUpGDPRPrivacy::TEMPLATE_PATH);
    ASSERT_NE(privacy, nullptr);
    EXPECT_TRUE(privacy->m_toggle.Get()->GetStatus());
    Settle();
    Press<PopUpGDPRPrivacy>("Card/MainPage/TogglePanel/Toggle/Track");
    Press<PopUpGDPRPrivacy>("Card/MainPage/ConfirmButton");
    EXPECT_EQ(privacy->GetState(), PopUpGDPRPrivacy::State::ARE_YOU_SURE_STAGE_1);
    // Going back keeps the switch off: the next Confirm leads to the first confirmation page
    // again, and the tap on that page's button would fail if it were not showing.
    Press<PopUpGDPRPrivacy>("Card/AreYouSurePage1/FixMySettingsButton");
    EXPECT_EQ(privacy->GetState(), PopUpGDPRPrivacy::State::MAIN_PAGE);
    Press<PopUpGDPRPrivacy>("Card/MainPage/ConfirmButton");
    Press<PopUpGDPRPrivacy>("Card/AreYouSurePage1/IUnderstandButton");
    EXPECT_EQ(GDPRManager::StoredAnswer(Version()), 1) << "still the earlier answer";
    Press<PopUpGDPRPrivacy>("Card/AreYouSurePage2/IUnderstandButton");
    EXPECT_EQ(GDPRManager::StoredAnswer(Version()), 0);
    EXPECT_FALSE(Manager()->CanTrack());
    // Checked without a Settle, so the values must be back as soon as the last button is pressed.
    EXPECT_EQ(Engine::Time::TimeScale(), 0.5f);
    EXPECT_FLOAT_EQ(Engine::Audio::ListenerVolume(), 0.8f);

    // The back key closes it too, when it is the one popup open, and the game comes back.
    Settle();
    // The Settle above lets the first popup go, so the back key has only this one to close. This
    // time no answer is given, and the earlier values must come back all the same.
    ASSERT_NE(Core::Utils::PopupBase::ShowPopup<PopUpGDPRPrivacy>(PopUpGDPRPrivacy::TEMPLATE_PATH), nullptr);
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    m_game.PressBack();
    EXPECT_EQ(Engine::Time::TimeScale(), 0.5f);
    EXPECT_FLOAT_EQ(Engine::Audio::ListenerVolume(), 0.8f);
    // Time scale and volume outlive the test, so later ones get the usual values back.
    Engine::Time::SetTimeScale(1.0f);
    Engine::Audio::SetListenerVolume(1.0f);
}

// Only https links leave the game; anything else is refused with a log line.
TEST_F(ConsentPopupsTest, TheClassicPopupsEntriesStackInOrderAndOnlyHttpsLinksOpen) {
    BootAndReturn(false);
    auto* first = Open<UI::Popups::PopUpGDPR>();
    ASSERT_NE(first, nullptr);
    // Closes the popup that came by itself, so that the one under test can be opened by hand and
    // given its own links.
    first->Close();
    Settle();
    std::vector<std::string> opened;
    // Stands in for the system's link opener and records what gets through. It holds a reference
    // to the local list, so the previous launcher must return before this test ends.
    const auto previous = Engine::Net::UrlOpener::SetLauncher([&opened](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    Core::GDPR::GDPRData data = DorixBootstrap::DefaultGDPRData();
    // One https, one http and one file link, of which the first alone may open.
    data.bodyLinks = {{"GDPR.Body", "", "GDPR.PrivacyPolicyLink", "https://dorix.invalid/privacy"},
                      {"GDPROneTap.InfoBody", "", "GDPROneTap.PrivacyPolicy", "http://dorix.invalid/terms"},
                      {"GDPRPrivacy.Body", "", "GDPR.PrivacyPolicyLink", "file:///etc/passwd"}};
    auto* popup =
        Core::Utils::PopupBase::ShowPopup<UI::Popups::PopUpGDPR>(UI::Popups::PopUpGDPR::TEMPLATE_PATH);
    ASSERT_NE(popup, nullptr);
    popup->Configure(data);
    Settle();
    // The template's body and link, then a copy of each for every further entry, top to bottom.
    Engine::GameObject* group = popup->m_textGroup.Get();
    // Three entries with a body and a link each make six children, bodies at even indices and
    // links at odd ones.
    ASSERT_EQ(group->ChildCount(), 6u);
    // Starts far above any real position, so that the first child passes; after that y must fall
    // from child to child, as lower on the screen means a smaller y.
    float lastY = 1e9f;
    for (std::size_t i = 0; i < group->ChildCount(); ++i) {
        Engine::GameObject* child = group->GetChild(i);
        EXPECT_EQ(child->GetName(), i % 2 == 0 ? "Body" : "Link") << i;
        const float y = Engine::RectTransform::Of(child)->GetAnchoredPosition().y;
        EXPECT_LT(y, lastY) << "entry " << i << " below the one before";
        lastY = y;
    }
    // Three links and two copied bodies; the template's own body is not in this list.
    EXPECT_EQ(popup->GetTexts().size(), 5u) << "every link and the copied bodies";
    LogCapture log;
    // Visits the links at 1, 3 and 5. The log capture comes before the taps, so that it holds both
    // refusals.
    for (std::size_t i = 1; i < group->ChildCount(); i += 2) {
        PointerDriver::Tap(Engine::RectTransform::Of(group->GetChild(i)));
    }
    EXPECT_EQ(opened, std::vector<std::string>{"https://dorix.invalid/privacy"});
    EXPECT_EQ(log.CountReported("UrlOpener: refused"), 2) << "each refusal is logged";

    Press<UI::Popups::PopUpGDPR>("Card/AcceptGroup/TickRow/TickBox");
    Press<UI::Popups::PopUpGDPR>("Card/AcceptGroup/OkButton");
    Settle();
    ASSERT_EQ(group->ChildCount(), 1u) << "agreeing leaves the template's body alone";
    // The child left over must be the template's own body and not one of its copies, and GetTexts
    // must no longer hold the texts that were removed.
    EXPECT_EQ(group->GetChild(0), popup->m_body.Get()->GetGameObject());
    EXPECT_TRUE(popup->GetTexts().empty());
    Engine::Net::UrlOpener::SetLauncher(previous);
}

TEST_F(ConsentPopupsTest, InArabicTheRowsAreMirrored) {
    // Set before the boot, so that the popup is laid out for a right-to-left language when it
    // opens.
    Platform::DeviceLocation::SetLanguageCode("ar-EG");
    BootAndReturn(false);
    auto* popup = Open<UI::Popups::PopUpGDPR>();
    ASSERT_NE(popup, nullptr);
    // Gives the horizontal offset from the anchor; its sign tells the side, positive being right.
    auto x = [popup](const char* path) {
        return Engine::RectTransform::Of(popup->GetGameObject()->FindChild(path))->GetAnchoredPosition().x;
    };
    EXPECT_GT(x("Card/AcceptGroup/TickRow/TickBox"), 0.0f) << "the box on the right";
    EXPECT_LT(x("Card/AcceptGroup/TickRow/TickLabel"), 0.0f);
    EXPECT_LT(x("Card/AcceptGroup/OkButton"), 0.0f) << "the answer that goes on is on the left";
    EXPECT_GT(x("Card/NoThanksButton"), 0.0f);
    EXPECT_TRUE(popup->m_body.Get()->GetRightToLeft());
    EXPECT_TRUE(popup->m_title.Get()->GetRightToLeft());
    // The language is global, so it is set back for the tests that follow.
    Platform::DeviceLocation::SetLanguageCode("en-GB");
}

TEST_F(ConsentPopupsTest, TheReminderWidgetIsAloneGoesWhenAPopupOpensAndClosesOnGameTime) {
    BootAndReturn(false);
    Open<UI::Popups::PopUpGDPR>()->Close();
    Settle();
    GDPRReminderWidget* widget = GDPRReminderWidget::Show();
    ASSERT_NE(widget, nullptr);
    // While a widget is showing, a second Show gives null and not the existing widget, so callers
    // must be ready for null.
    EXPECT_EQ(GDPRReminderWidget::Show(), nullptr) << "one at a time";
    Core::Utils::PopupBase::ShowPopup<PopUpSettings>(PopUpSettings::TEMPLATE_PATH);
    Settle();
    EXPECT_EQ(Engine::SceneManager::FindFirstActive<GDPRReminderWidget>(), nullptr)
        << "a popup sends it away";
    EXPECT_FALSE(GDPRReminderWidget::IsShowing());

    widget = GDPRReminderWidget::Show();
    ASSERT_NE(widget, nullptr);
    // Turns on closing by itself after 2 seconds.
    widget->Config(true, 2.0f);
    Engine::Time::SetTimeScale(0.0f);
    // Three seconds of frames exceed the 2 second wait, yet with the time scale at 0 none of it
    // counts. The same three seconds at scale 1 then close the widget.
    m_game.RunSeconds(3.0);
    EXPECT_TRUE(GDPRReminderWidget::IsShowing()) << "the wait is in game time";
    Engine::Time::SetTimeScale(1.0f);
    m_game.RunSeconds(3.0);
    EXPECT_FALSE(GDPRReminderWidget::IsShowing());
}

TEST_F(ConsentPopupsTest, TheReminderShowsWhereTheSettingsPutItForPlayersWhoRefused) {
    BootAndReturn(true);
    Open<UI::Popups::PopUpGDPROneTap>()->Close();
    Settle();
    // A reference into the settings the game holds, so the edits in the loop work at once, without
    // another boot.
    auto& gdpr = Tarvo::GameSettingsManager::Instance()->HeldSettings()->gdpr;
    gdpr->isGDPRReminderAutoClose = true;
    gdpr->gdprAutoCloseTimer = 2000.0f;
    enum class Where { TOP, MIDDLE, NOWHERE };
    enum class Shows { NOTHING, WIDGET, POPUP };
    struct Case {
        const char* name;
        Where where;
        // The stored answer: 1 consented, 0 refused, -1 for no answer at all.
        int answer;
        // Written as the saved boot count before the reminder is tried.
        int boots;
        // With 2, a boot count of 4 is due and 3 is not. With 0, a count of 0 shows the reminder
        // and 4 does not.
        int everyX;
        // Skips the wait for a due boot, as the count of 3 shows, but overrules neither a missing
        // location nor the classic consent popup.
        bool force;
        bool oneTap;
        Shows shows;
    };
    const Case cases[] = {
        {"top, refused, due", Where::TOP, 0, 4, 2, false, true, Shows::WIDGET},
        {"not due", Where::TOP, 0, 3, 2, false, true, Shows::NOTHING},
        {"forced", Where::TOP, 0, 3, 2, true, true, Shows::WIDGET},
        {"consented", Where::TOP, 1, 4, 2, false, true, Shows::NOTHING},
        {"unanswered", Where::TOP, -1, 4, 2, false, true, Shows::NOTHING},
        {"middle", Where::MIDDLE, 0, 4, 2, false, true, Shows::POPUP},
        {"nowhere", Where::NOWHERE, 0, 4, 2, true, true, Shows::NOTHING},
        {"every 0, first boot", Where::TOP, 0, 0, 0, false, true, Shows::WIDGET},
        {"every 0, later boot", Where::TOP, 0, 4, 0, false, true, Shows::NOTHING},
        {"classic consent", Where::TOP, 0, 4, 2, true, false, Shows::NOTHING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gdpr->isReminderLocationTopOfScreen = c.where == Where::TOP;
        gdpr->isReminderLocationMiddleOfScreen = c.where == Where::MIDDLE;
        gdpr->showGDPRReminderEveryX = c.everyX;
        gdpr->useOneTapGDPRPopUp = c.oneTap;
        Core::Utils::SaveDataManager::SetInt(SaveKeys::UseStats::STATS_BOOT_COUNT, c.boots);
        // No answer means that the key is absent, so it is deleted; -1 is never written.
        if (c.answer < 0) {
            Core::Utils::SaveDataManager::DeleteKey(SaveKeys::GDPR::AGREED, Version());
        } else {
            Core::Utils::SaveDataManager::SetInt(SaveKeys::GDPR::AGREED, Version(), c.answer);
        }
        // The return value has to agree with what is then found on the screen, widget or popup.
        EXPECT_EQ(Manager()->TryShowGDPRReminder(c.force), c.shows != Shows::NOTHING);
        auto* widget = Engine::SceneManager::FindFirstActive<GDPRReminderWidget>();
        auto* popup = Open<UI::Popups::PopUpGDPRReminder>();
        EXPECT_EQ(widget != nullptr, c.shows == Shows::WIDGET);
        EXPECT_EQ(popup != nullptr, c.shows == Shows::POPUP);
        if (widget != nullptr) {
            // Shows that the auto-close setting made before the loop reaches the widget; the popup
            // is checked the same way.
            EXPECT_TRUE(widget->IsAutoClosing());
            widget->ClosePopup();
        }
        if (popup != nullptr) {
            EXPECT_TRUE(popup->IsAutoClosing());
            popup->ClosePopup();
        }
        // Lets the closed reminder go, so that the next case does not find it still in the scene.
        Settle();
    }
}

} // namespace
