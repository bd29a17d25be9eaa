#pragma once

#include "settings/GameSettings.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class XPBar;
class XPRewardScreen;

// The game booted to its start screen, where the experience bar sits, with levels of 200 XP whose
// gifts are dice or boards, and a catalogue of the shipped cosmetic items (all of one rarity).
class XPFixture : public ::testing::Test {
protected:
    using Settings = TarvoObjects::GameSettings::XPSystemSettings;

    void SetUp() override;
    void TearDown() override;

    // Boots (again) with the settings changed by adjust after the defaults.
    void BootToStartScreen(const std::function<void(Settings&)>& adjust = nullptr);
    static Settings& XPSettings();
    static void ServeCatalogue();
    static XPBar* Bar();
    // The gift screen on top of the stack, or null.
    static XPRewardScreen* GiftScreen();
    static int Owned(const std::string& code);
    void RunUntil(const std::function<bool()>& done, int maxFrames = 600);

    TestSupport::GameHarness m_game;
};
