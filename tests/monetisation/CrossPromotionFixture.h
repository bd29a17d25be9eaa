#pragma once

#include "backend/JsonTable.h"
#include "tests/support/GameHarness.h"
#include "tests/support/loopback/LoopbackBackend.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// The game booted against a loopback back end that serves a promotion list and its pictures and
// videos.
class CrossPromotionFixture : public ::testing::Test {
protected:
    struct Ad {
        std::string id;
        std::string location;
        std::string video;
        std::string image;
        int loopCount = 0;
        long long timerMs = 0;
        std::string status;
        std::string link = "https://store.example/game";
    };
    struct Location {
        std::string name;
        bool showAds = true;
        JsonTable params;
        bool dailyReset = false;
    };

    void SetUp() override;
    void TearDown() override;

    void Serve(const std::vector<Location>& locations, const std::vector<Ad>& ads);
    // Runs frames until done, or until the real-time limit passes.
    bool Pump(const std::function<bool()>& done, double realSecondsLimit = 20);
    std::string AssetUrl(const std::string& path) const;
    void PutAsset(const std::string& path, std::string bytes, int delayMs = 0);
    int AssetHits(const std::string& path) const;

    TestSupport::LoopbackBackend m_backend;
    TestSupport::GameHarness m_game;
};
