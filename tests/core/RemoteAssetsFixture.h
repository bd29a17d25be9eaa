#pragma once

#include "core/SingletonRegistry.h"
#include "core/WebImage.h"
#include "engine/Application.h"
#include "engine/TestWorld.h"
#include "engine/net/HttpClient.h"
#include "engine/render/ImageFile.h"
#include "engine/storage/Paths.h"
#include "tests/support/RunUntil.h"
#include "tests/support/TempDir.h"
#include "tests/support/loopback/LoopbackAssets.h"
#include "tests/support/loopback/LoopbackBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

// A manual-clock world with a private cache folder and the loopback back end serving files.
class RemoteAssetsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Core::Utils::SingletonRegistry::ResetAll();
        Engine::Paths::SetTemporaryCachePath(m_cache.Path());
        Core::Utils::WebImage::ResetForTests();
        m_backend.Start();
        m_assets = m_backend.FeatureOf<TestSupport::LoopbackAssets>();
        ASSERT_NE(m_assets, nullptr);
    }
    void TearDown() override {
        Engine::Net::HttpClient::Shutdown();
        m_backend.Stop();
        Core::Utils::WebImage::ResetForTests();
        Core::Utils::SingletonRegistry::ResetAll();
        Engine::Paths::Reset();
    }

    // Frames until done, each with a short real pause for the back end's thread; false after five
    // real seconds.
    bool Pump(const std::function<bool()>& done, int realPauseMicros = 300) {
        return TestSupport::RunUntil([this] { m_world.RunFrames(1); }, done, 5,
                                     std::chrono::microseconds(realPauseMicros));
    }

    static std::string Png(int width, int height, Engine::Color colour) {
        return *Engine::ImageFile::EncodePNG(Engine::PixelBuffer(width, height, colour));
    }

    Engine::TestWorld m_world;
    TestSupport::TempDir m_cache;
    TestSupport::LoopbackBackend m_backend;
    TestSupport::LoopbackAssets* m_assets = nullptr;
};
