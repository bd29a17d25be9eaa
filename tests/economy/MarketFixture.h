#pragma once

#include "backend/MutationHistoryManager.h"
#include "economy/Product.h"
#include "tests/support/TempDir.h"
#include "tests/support/loopback/LoopbackBackend.h"
#include "tests/support/loopback/LoopbackPartialOnlineData.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

// A clean world on the manual clock with a player on a loopback back end that serves a small
// catalogue; the market managers are made by the test.
class MarketFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void OpenWorld();
    void CloseWorld();
    void CreatePlayer();
    bool Pump(const std::function<bool()>& done, double realSecondsLimit = 20);
    void RunFrames(int frames);
    std::string PlayerId() const;
    Tarvo::MutationHistoryManager& Ledger() { return *Tarvo::MutationHistoryManager::Instance(); }
    TestSupport::LoopbackPartialOnlineData& Accounts() {
        return *m_backend.FeatureOf<TestSupport::LoopbackPartialOnlineData>();
    }
    // Uploads of the ledger are refused while held, so pending changes stay pending.
    void HoldUploads(bool hold) { *m_holdUploads = hold; }
    // The products the back end serves: code -> (cost in coins or -1 for none, granted item codes).
    struct ProductRow {
        std::string code;
        int cost;
        std::vector<std::string> grants;
    };
    void ServeCatalogue(const std::vector<ProductRow>& rows);

    TestSupport::TempDir m_dir;
    TestSupport::LoopbackBackend m_backend;
    std::shared_ptr<std::atomic<bool>> m_holdUploads = std::make_shared<std::atomic<bool>>(false);
};
