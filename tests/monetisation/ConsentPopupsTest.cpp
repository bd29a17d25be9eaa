#include "backend/ServerEndpoints.h"
#include "core/BucketKeyTable.h"
#include "core/SaveDataManager.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "monetisation/GDPRManager.h"
#include "monetisation/GDPRToggleBox.h"
#include "monetisation/PopUpGDPR.h"
#include "monetisation/PopUpGDPROneTap.h"
#include "platform/AttributionSdk.h"
#include "platform/DeviceLocation.h"
#include "settings/GameSettingsManager.h"
#include "shell/DorixBootstrap.h"
#include "tests/support/GameHarness.h"
#include "tests/support/PointerDriver.h"
#include "tests/support/loopback/LoopbackBackend.h"
#include "tests/support/loopback/LoopbackConsent.h"

#include <gtest/gtest.h>

#include <chrono>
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
        ASSERT_GT(m_backend.Start(), 0);
        setenv(Tarvo::ServerEndpoints::ENV_LIVE, m_backend.BaseUrl().c_str(), 1);
        Platform::DeviceLocation::SetCountry("DE");
        Platform::AttributionSdk::Reset();
    }
    void TearDown() override {
        m_game.Shutdown();
        Platform::DeviceLocation::Reset();
        m_backend.Stop();
        unsetenv(Tarvo::ServerEndpoints::ENV_LIVE);
    }
    // The built-in settings leave consent off; switched on, the popup is due at the next return.
    void BootAndReturn(bool oneTap, bool allowNoConsent = true) {
        m_game.Boot([oneTap, allowNoConsent] {
            auto& gdpr = Tarvo::GameSettingsManager::Instance()->HeldSettings()->gdpr;
            gdpr->enabled = true;
            gdpr->useOneTapGDPRPopUp = oneTap;
            gdpr->allowNoConsent = allowNoConsent;
        });
        m_game.Pause();
        m_game.Resume();
        m_game.RunFrames(30);
    }
    static GDPRManager* Manager() { return GDPRManager::Instance(); }
    static std::string Version() { return DorixBootstrap::Instance()->GetGDPRData()->version; }
    // The version's answers the back end holds, in arrival order.
    std::vector<std::string> Answers() {
        std::vector<std::string> answers;
        for (const auto& upload : m_backend.FeatureOf<TestSupport::LoopbackConsent>()->Uploads()) {
            for (std::size_t i = 0; i < upload.consentList.Size(); ++i) {
                const JsonTable* element = upload.consentList[i].AsTable();
                if (element != nullptr && element->Get("consent_id").AsString("") == Version()) {
                    answers.push_back(element->Get("status").AsString(""));
                }
            }
        }
        return answers;
    }
    // Runs frames until the back end holds count answers for the version, then a few more.
    bool WaitForAnswers(std::size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (Answers().size() < count && std::chrono::steady_clock::now() < deadline) {
            m_game.RunFrames(1);
        }
        m_game.RunFrames(30);
        return Answers().size() == count;
    }
    // Taps the named button of the open popup of type T and lets the frame run.
    template <class T>
    static void Press(const char* path) {
        T* popup = Engine::SceneManager::FindFirstActive<T>();
        ASSERT_NE(popup, nullptr) << path;
        Engine::GameObject* object = popup->GetGameObject()->FindChild(path);
        ASSERT_NE(object, nullptr) << path;
        ASSERT_TRUE(object->IsActiveInHierarchy()) << path;
        PointerDriver::Tap(Engine::RectTransform::Of(object));
    }
    void Settle() { m_game.RunFrames(40); }

    TestSupport::LoopbackBackend m_backend;
    TestSupport::GameHarness m_game;
};

TEST_F(ConsentPopupsTest, RefusingInTheClassicPopupStopsTrackingAndTheBackEndHearsItOnce) {
    BootAndReturn(false);
    auto* popup = Engine::SceneManager::FindFirstActive<UI::Popups::PopUpGDPR>();
    ASSERT_NE(popup, nullptr) << "the EU player sees the consent popup";
    EXPECT_FALSE(popup->m_ok.Get()->GetInteractable()) << "OK waits for the tick";
    Press<UI::Popups::PopUpGDPR>("Card/NoThanksButton");
    Settle();
    EXPECT_EQ(Engine::SceneManager::FindFirstActive<UI::Popups::PopUpGDPR>(), nullptr);
    EXPECT_EQ(GDPRManager::StoredAnswer(Version()), 0);
    EXPECT_FALSE(Manager()->CanTrack());
    EXPECT_TRUE(GDPRManager::Switches().limitUserTracking);
    EXPECT_FALSE(GDPRManager::Switches().analyticsCollection);
    EXPECT_FALSE(Platform::AttributionSdk::IsStarted());
    ASSERT_TRUE(WaitForAnswers(1));
    EXPECT_EQ(Answers(), std::vector<std::string>{"refused"});

    // Asked once per version: the next run does not ask again.
    m_game.Shutdown();
    BootAndReturn(false);
    EXPECT_EQ(Engine::SceneManager::FindFirstActive<UI::Popups::PopUpGDPR>(), nullptr);
}

TEST_F(ConsentPopupsTest, AgreeingInTheClassicPopupShowsTheRevokePageAndTracksOnClose) {
    BootAndReturn(false, false);
    auto* popup = Engine::SceneManager::FindFirstActive<UI::Popups::PopUpGDPR>();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->m_noThanks.Get()->IsActiveSelf()) << "no refusal unless the settings allow it";
    EXPECT_FALSE(popup->m_footer.Get()->GetGameObject()->IsActiveSelf());
    Press<UI::Popups::PopUpGDPR>("Card/AcceptGroup/TickRow/TickBox");
    EXPECT_TRUE(popup->m_ok.Get()->GetInteractable());
    Press<UI::Popups::PopUpGDPR>("Card/AcceptGroup/OkButton");
    Settle();
    ASSERT_EQ(Engine::SceneManager::FindFirstActive<UI::Popups::PopUpGDPR>(), popup)
        << "stays on the revoke page";
    EXPECT_TRUE(popup->m_revokeGroup.Get()->IsActiveSelf());
    EXPECT_TRUE(Manager()->CanTrack());
    Press<UI::Popups::PopUpGDPR>("Card/RevokeGroup/CloseButton");
    Settle();
    EXPECT_EQ(Engine::SceneManager::FindFirstActive<UI::Popups::PopUpGDPR>(), nullptr);
    EXPECT_TRUE(Platform::AttributionSdk::IsStarted());
    ASSERT_TRUE(WaitForAnswers(1));
    EXPECT_EQ(Answers(), std::vector<std::string>{"consented"});
}

} // namespace
