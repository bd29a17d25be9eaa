#pragma once

#include "backend/Server.h"
#include "tests/support/TempDir.h"
#include "tests/support/loopback/LoopbackBackend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

// A clean engine world on the manual clock, stores in a temporary data folder, and a loopback
// back end on a free port that the client's live endpoint points at.
class BackendFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the client (its start-up runs now).
    Tarvo::Server* Client();
    // The game's client with a player created on the back end, so its requests are signed and sent.
    void StartGameClientWithPlayer();
    // Destroys the client and the world and makes a new one on the same folder: a restart.
    void Restart();
    // The same on another folder: a fresh install on this machine.
    void RestartIn(const std::filesystem::path& dir);
    // Runs frames on the manual clock until done() or 20 s of real time; true when done() held.
    bool Pump(const std::function<bool()>& done, double realSecondsLimit = 20);
    void RunSeconds(double seconds);
    double ManualSeconds() const;

    // A request the client sends even without a player id.
    static std::shared_ptr<Tarvo::Request> MakeRequest(const std::string& method, const std::string& endpoint,
                                                       JsonTable args = {});

    TestSupport::TempDir m_dir;
    TestSupport::LoopbackBackend m_backend;
};
