/*
 * Shares a picture of the board through the popup and reads the saved file back to compare its
 * size, its pixels and the reported events. The fixture points the pictures folder at a temporary
 * directory and installs the analytics hook before the boot. TearDown shuts the game down first
 * and then undoes these process-wide settings, so that no later test inherits them.
 */
#include "engagement/PopupShareMoment.h"
#include "engine/render/ImageFile.h"
#include "platform/Sharing.h"
#include "shell/ScreenManager.h"
#include "tests/support/GameHarness.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

using Dorix::PopupShareMoment;

class ShareMomentTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("XDG_PICTURES_DIR", m_pictures.Str().c_str(), 1);
        Platform::Sharing::Reset();
        Platform::Sharing::SetSavesWithoutWindow(true);
        // The hook outlives the test unless it is cleared, and it captures this, so TearDown has
        // to remove it. An event without a score would be recorded with -1.
        PopupShareMoment::SetAnalyticsHook([this](const std::string& event, const JsonTable& parameters) {
            m_events.push_back(event + ":" + std::to_string(parameters.Get("score").AsInt(-1)));
        });
        m_game.BootWithTutorialDone();
    }
    void TearDown() override {
        m_game.Shutdown();
        PopupShareMoment::SetAnalyticsHook(nullptr);
        Platform::Sharing::Reset();
        unsetenv("XDG_PICTURES_DIR");
    }

    TestSupport::TempDir m_pictures;
    TestSupport::GameHarness m_game;
    std::vector<std::string> m_events;
};

TEST_F(ShareMomentTest, ShareSavesThePictureOfTheBoardAndScoreAndASecondShareReusesIt) {
    // A single flat colour, so that one pixel of the saved picture can be compared exactly.
    const Engine::Color red{220, 30, 40, 255};
    PopupShareMoment* popup =
        PopupShareMoment::ShowPopup(Engine::Sprite::FromPixels(Engine::PixelBuffer(64, 64, red)), 1240,
                                    UI::ScreenManager::Instance()->GetCanvasObject());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(PopupShareMoment::Current(), popup);
    EXPECT_EQ(popup->m_scoreText->GetText(), "1240");
    m_game.RunFrames(40); // the intro

    popup->PressedShare();
    popup->PressedShare(); // before the capture: still one capture and one share
    m_game.RunFrames(2);
    const auto first = Platform::Sharing::LastSavedPicture();
    ASSERT_TRUE(first);
    const auto saved = Engine::ImageFile::Load(first->string());
    ASSERT_TRUE(saved);
    // The share area as drawn, with the board's picture in its middle.
    const Engine::Vector2 size = popup->m_shareObject->GetSize();
    const Engine::Rect drawn = popup->m_shareObject->GetWorldBounds();
    EXPECT_NEAR(saved->Width(), drawn.w, 1.0f);
    EXPECT_NEAR(saved->Height(), drawn.h, 1.0f);
    EXPECT_NEAR(static_cast<float>(saved->Width()) / static_cast<float>(saved->Height()), size.x / size.y,
                0.01f);
    // Multiplied before dividing, since 45 / 100 alone is 0 in integers: a height of 611 gives row
    // 274.
    EXPECT_EQ(saved->At(saved->Width() / 2, saved->Height() * 45 / 100), red);

    popup->PressedShare();
    m_game.RunFrames(1);
    const auto second = Platform::Sharing::LastSavedPicture();
    ASSERT_TRUE(second);
    // The second share writes a file of its own with the same pixels.
    EXPECT_NE(*second, *first);
    EXPECT_EQ(*Engine::ImageFile::Load(second->string()), *saved);
    // Three presses make two events, because the two before the capture count as one share.
    EXPECT_EQ(m_events, (std::vector<std::string>{"moment_shared:1240", "moment_shared:1240"}));
    EXPECT_EQ(PopupShareMoment::ShareLink(), PopupShareMoment::STORE_REDIRECT_URL);

    popup->PressedOutSide();
    m_game.RunFrames(60);
    EXPECT_EQ(PopupShareMoment::Current(), nullptr);
}

} // namespace
