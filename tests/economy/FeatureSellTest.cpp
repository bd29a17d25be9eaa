/*
 * Checks when the promotion banner is visible, which link a tap opens and which picture address it
 * requests. The tests edit the live settings object and then create a banner, which reads those
 * settings during its first frame. Opened links go to a recording launcher and no browser is
 * started.
 */
#include "economy/FeatureSell.h"
#include "core/WebImage.h"
#include "engine/GameObject.h"
#include "engine/net/UrlOpener.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class FeatureSellTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_game.Boot();
        // This is the settings object the game itself uses and not a copy, so a change made by a
        // test is seen by the banner. It exists only after Boot.
        m_settings = DorixGameSettingsManager::Instance()->GetGameSettings()->featureSellSettings;
        ASSERT_TRUE(m_settings);
        // Records each address and reports success. The launcher refers to this fixture, which is
        // why TearDown has to remove it.
        Engine::Net::UrlOpener::SetLauncher([this](const std::string& url) {
            m_opened.push_back(url);
            return true;
        });
    }
    void TearDown() override { Engine::Net::UrlOpener::SetLauncher(nullptr); }

    // Creates a banner and runs one frame so that it can apply the settings. A test must therefore
    // set them before calling this.
    FeatureSell* Banner() {
        auto* object = Engine::GameObject::Create("Banner");
        auto* banner = object->AddComponent<FeatureSell>();
        m_game.RunFrames(1);
        return banner;
    }

    TestSupport::GameHarness m_game;
    std::shared_ptr<DorixServerObjects::DorixGameSettings::FeatureSellSettings> m_settings;
    std::vector<std::string> m_opened;
};

TEST_F(FeatureSellTest, ShownOnlyWhenOnWithALinkAndTheTapOpensTheLinkOfTheMoment) {
    m_settings->enabled = true;
    m_settings->linkURL = "";
    // Either condition alone hides the banner: first it is on without a link, then it has a link
    // but is off.
    EXPECT_FALSE(Banner()->GetGameObject()->IsActiveSelf());
    m_settings->enabled = false;
    m_settings->linkURL = "https://example.org/new-game";
    EXPECT_FALSE(Banner()->GetGameObject()->IsActiveSelf());

    m_settings->enabled = true;
    m_settings->imageURL = "";
    FeatureSell* banner = Banner();
    EXPECT_TRUE(banner->GetGameObject()->IsActiveSelf());
    banner->OnButtonPressed();
    // The link changes while the same banner stays up, and the second tap must open the new one. A
    // link stored when the banner was created would fail here.
    m_settings->linkURL = "https://example.org/later";
    banner->OnButtonPressed();
    EXPECT_EQ(m_opened,
              (std::vector<std::string>{"https://example.org/new-game", "https://example.org/later"}));
}

TEST_F(FeatureSellTest, ThePictureIsAskedForBelowTheContentAddress) {
    m_settings->enabled = true;
    m_settings->linkURL = "https://example.org/new-game";
    m_settings->imageURL = "banners/new-game.png";
    Banner();
    // The base and the relative path are joined as they are, with no separator added between them.
    const std::string url = FeatureSell::ContentDeliveryBase() + "banners/new-game.png";
    // Requests are looked up by the hash of the full address, so a picture asked for at any other
    // address would not be found.
    EXPECT_TRUE(Core::Utils::WebImage::IsRegistered(FeatureSell::CANCEL_KEY,
                                                    Core::Utils::WebImage::GetHashCodeInt64(url)));
    // Withdraws the request so that it does not outlive the test.
    Core::Utils::WebImage::CancelRequest(FeatureSell::CANCEL_KEY);
}

} // namespace
