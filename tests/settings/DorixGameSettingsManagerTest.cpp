/*
 * Checks that the game's settings manager holds a usable record before any answer arrives, and
 * that the kind of manager made first decides what later callers get. Both Instance calls share
 * one registered singleton, so the fixture clears the registry around each test.
 */
#include "settings/DorixGameSettingsManager.h"
#include "core/SingletonRegistry.h"
#include "engine/Application.h"

#include <gtest/gtest.h>

namespace {

class DorixGameSettingsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Application::ResetForTests();
        Core::Utils::SingletonRegistry::ResetAll();
    }
    void TearDown() override {
        Engine::Application::ResetForTests();
        Core::Utils::SingletonRegistry::ResetAll();
    }
};

TEST_F(DorixGameSettingsManagerTest, HoldsTheBuiltInGameRecordFromTheStart) {
    DorixGameSettingsManager* manager = DorixGameSettingsManager::Instance();
    ASSERT_NE(manager, nullptr);
    const auto settings = manager->GetGameSettings();
    ASSERT_TRUE(settings);
    ASSERT_TRUE(settings->levelSettings);
    EXPECT_EQ(settings->levelSettings->gridWidth, 5);
    // HasSettings stays false although a record is there, so it cannot be used to ask whether
    // GetGameSettings returns something.
    EXPECT_FALSE(manager->HasSettings());
    // The same record, however the manager is reached, until an answer replaces it.
    EXPECT_EQ(Tarvo::GameSettingsManager::Instance(), manager);
    EXPECT_EQ(Tarvo::GameSettingsManager::Instance()->GetGameSettings(), settings);
    EXPECT_EQ(DorixGameSettingsManager::Instance()->GetGameSettings(), settings);
}

TEST_F(DorixGameSettingsManagerTest, APlainManagerMadeFirstIsNotTheGames) {
    Tarvo::GameSettingsManager* plain = Tarvo::GameSettingsManager::Instance();
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(std::dynamic_pointer_cast<DorixServerObjects::DorixGameSettings>(plain->GetGameSettings()));
    EXPECT_TRUE(plain->GetGameSettings());
    // The plain manager is not replaced, and the game's Instance returns null. The game's manager
    // therefore has to be asked for first.
    EXPECT_EQ(DorixGameSettingsManager::Instance(), nullptr);
}

} // namespace
