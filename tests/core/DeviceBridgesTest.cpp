/*
 * Tests the helpers that sit between the game and the device: language and keyboard settings,
 * callbacks from native code, image sharing, the slow-device probe and the stopwatch log. Nearly
 * all of them keep process-wide state, so the tests put that state back when they end. The
 * delegate and probe tests share one fixture, which supplies a temporary key-value store and a
 * world whose frames advance only when a test runs them. Native answers are simulated by sending a
 * message to a game object by its name.
 */
#include "backend/JSON.h"
#include "core/DeviceSettings.h"
#include "core/NativeDelegate.h"
#include "core/NativeShare.h"
#include "core/PerformanceMeassurement.h"
#include "core/SingletonRegistry.h"
#include "core/SlowDeviceCheck.h"
#include "engine/Application.h"
#include "engine/Messages.h"
#include "engine/SceneManager.h"
#include "engine/TestWorld.h"
#include "engine/storage/KeyValueStore.h"
#include "platform/DeviceLocation.h"
#include "platform/Sharing.h"
#include "shell/GeneralEvents.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using Core::Utils::AndroidDeviceSettings;
using Core::Utils::NativeDelegate;
using Core::Utils::SlowDeviceCheck;

// A script part wins over the region, so zh-Hant-TW gives zh_Hant, while zh-CN has no script and
// gets zh_Hans from its region. Otherwise language and region are joined by an underscore and
// further parts are dropped, as in pt-BR-x.
TEST(DeviceSettingsTest, DeviceTagsMapToTheGamesLanguageCodes) {
    const struct {
        const char* tag;
        const char* code;
    } cases[] = {
        {"zh-Hant-TW", "zh_Hant"}, {"zh-CN", "zh_Hans"}, {"en-US", "en_US"},
        {"pt-BR-x", "pt_BR"},      {"fr", "fr"},
    };
    for (const auto& c : cases) {
        Platform::DeviceLocation::SetLanguageCode(c.tag);
        EXPECT_EQ(AndroidDeviceSettings().GetLanguageCode(), c.code) << c.tag;
    }
    // The device location is static, so without this the last tag would leak into later tests.
    Platform::DeviceLocation::Reset();
}

TEST(DeviceSettingsTest, KeyboardsCarryTheirLanguagesOwnNameAndUnknownTagsAreSkipped) {
    // Of the five entries the empty one and qqq_ZZ are dropped. The other three keep their order,
    // and their underscores become hyphens in languageID.
    Platform::DeviceLocation::SetKeyboards({"en_GB", "", "qqq_ZZ", "fr", "ar_EG"});
    AndroidDeviceSettings settings;
    const auto& keyboards = settings.GetKeyboards();
    ASSERT_EQ(keyboards.size(), 3u);
    EXPECT_EQ(keyboards[0].languageID, "en-GB");
    EXPECT_EQ(keyboards[0].languageDisplayName, "English");
    EXPECT_EQ(keyboards[1].languageID, "fr");
    EXPECT_EQ(keyboards[1].languageDisplayName, "français");
    EXPECT_EQ(keyboards[2].languageID, "ar-EG");
    EXPECT_EQ(keyboards[2].languageDisplayName, "العربية");
    // Built once: later changes on the device are not seen.
    Platform::DeviceLocation::SetKeyboards({});
    EXPECT_EQ(settings.GetKeyboards().size(), 3u);
    Platform::DeviceLocation::Reset();
}

// Resets the shared state both before and after a test, so that neither an earlier test nor this
// one can influence the next. The two aliases below only give the tests separate suite names.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Core::Utils::SingletonRegistry::ResetAll();
        Engine::KeyValueStore::OpenCurrent(m_dir.Path());
        SlowDeviceCheck::ResetForTests();
    }
    void TearDown() override {
        // TearDown runs before the members are destroyed, so the store is closed while its
        // temporary folder still exists.
        Engine::KeyValueStore::CloseCurrent();
        Core::Utils::SingletonRegistry::ResetAll();
        SlowDeviceCheck::ResetForTests();
        Engine::Messages::Clear();
    }

    // Declared before the world, so the folder is removed only after the world is gone.
    TestSupport::TempDir m_dir;
    Engine::TestWorld m_world;
};

using NativeDelegateTest = EngineTest;

TEST_F(NativeDelegateTest, AnswersOnceWithTheObjectOrNone) {
    std::vector<std::optional<std::string>> seen;
    // Null data is recorded as nullopt, which keeps "no object" distinct from an object with an
    // empty result.
    auto record = [&seen](const JsonTable* data) {
        seen.push_back(data != nullptr ? std::optional<std::string>(data->Get("result").AsString(""))
                                       : std::nullopt);
    };
    NativeDelegate* first = NativeDelegate::CreateNativeDelegate(record);
    NativeDelegate* second = NativeDelegate::CreateNativeDelegate(record);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The names are copied now because the game objects do not outlive their answer, and the
    // lookup at the end still needs one.
    const std::string firstName = first->GetGameObject()->GetName();
    const std::string secondName = second->GetGameObject()->GetName();
    EXPECT_NE(firstName, secondName);
    EXPECT_EQ(first->GetGameObject()->GetParent()->GetName(), NativeDelegate::CONTAINER_NAME);

    Engine::Messages::Send(firstName, NativeDelegate::CALL_METHOD, R"({"result":"ok"})");
    // A delegate answers once: this second message adds nothing to seen.
    Engine::Messages::Send(firstName, NativeDelegate::CALL_METHOD, R"({"result":"again"})");
    // A list is valid JSON but not an object, so the callback gets null and the second entry is
    // nullopt.
    Engine::Messages::Send(secondName, NativeDelegate::CALL_METHOD, "[1,2]");
    m_world.RunFrames(2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "ok");
    EXPECT_EQ(seen[1], std::nullopt);
    EXPECT_EQ(Engine::SceneManager::Find(firstName), nullptr);
}

TEST_F(NativeDelegateTest, AShareReachesThePluginWithACallbackThatGoesAfterItsAnswer) {
    TestSupport::TempDir pictures;
    // Points the user's picture folder at a temporary one, so the saved image does not end up
    // among real pictures.
    setenv("XDG_PICTURES_DIR", pictures.Str().c_str(), 1);
    Platform::Sharing::SetSavesWithoutWindow(true);
    Core::Utils::NativeShare::PostImage("https://example.org",
                                        Engine::PixelBuffer(3, 3, Engine::Colors::WHITE));
    Engine::GameObject* container = Engine::SceneManager::Find(NativeDelegate::CONTAINER_NAME);
    ASSERT_NE(container, nullptr);
    // The pending callback is the one child. It goes within the next two frames, while the
    // container itself stays and can still be asked for its count.
    EXPECT_EQ(container->ChildCount(), 1u);
    EXPECT_TRUE(Platform::Sharing::LastSavedPicture());
    m_world.RunFrames(2);
    EXPECT_EQ(container->ChildCount(), 0u);
    Platform::Sharing::Reset();
    unsetenv("XDG_PICTURES_DIR");
}

// The result must be copied, saved or shared, and neither a true cancelled flag nor a non-empty
// error may accompany it. An empty error text does not count as an error, and a missing table
// counts as not shared.
TEST(NativeShareAnswerTest, OnlyAShareThatWentThroughCounts) {
    const std::pair<const char*, bool> cases[] = {
        {R"({"result":"copied"})", true},
        {R"({"result":"saved","path":"/p/1.png"})", true},
        {R"({"result":"shared"})", true},
        {R"({"result":"none"})", false},
        {R"({"result":"failed"})", false},
        {R"({"result":"shared","cancelled":true})", false},
        {R"({"result":"shared","error":"no network"})", false},
        {R"({"result":"shared","error":""})", true},
        {R"({})", false},
    };
    for (const auto& [text, shared] : cases) {
        const JsonValue decoded = JSON::JsonDecode(text);
        EXPECT_EQ(Core::Utils::NativeShare::WasShared(decoded.AsTable()), shared) << text;
    }
    EXPECT_FALSE(Core::Utils::NativeShare::WasShared(nullptr));
}

using SlowDeviceCheckTest = EngineTest;

// The stored threshold of 25 is not the current one, so a new check is due. Until it has run, the
// device still reads as slow.
TEST_F(SlowDeviceCheckTest, AResultMeasuredAgainstAnotherThresholdIsDiscarded) {
    Engine::KeyValueStore::Current().SetInt(SlowDeviceCheck::KEY_TYPE, SlowDeviceCheck::SLOW);
    Engine::KeyValueStore::Current().SetInt(SlowDeviceCheck::KEY_THRESHOLD, 25);
    EXPECT_TRUE(SlowDeviceCheck::IsCheckNeeded());
    EXPECT_TRUE(SlowDeviceCheck::IsSlowDevice());
}

TEST_F(SlowDeviceCheckTest, DisableMakesTheDeviceNormalWhateverIsStored) {
    Engine::KeyValueStore::Current().SetInt(SlowDeviceCheck::KEY_TYPE, SlowDeviceCheck::SLOW);
    // With the matching threshold the stored slow result would be valid, so only Disable can
    // explain the answers below.
    Engine::KeyValueStore::Current().SetInt(SlowDeviceCheck::KEY_THRESHOLD, SlowDeviceCheck::THRESHOLD);
    SlowDeviceCheck::Disable();
    EXPECT_FALSE(SlowDeviceCheck::IsSlowDevice());
    EXPECT_FALSE(SlowDeviceCheck::IsCheckNeeded());
}

TEST_F(SlowDeviceCheckTest, TheProbeUsesTheBuiltInValuesBeforeTheSettingsExist) {
    int checked = 0;
    // The address of checked serves as the handler's owner. The same delegate is kept for
    // Unsubscribe, which has to find this entry again.
    const auto handler = Core::Events::Delegate<>::FromFunction(&checked, [&checked] { ++checked; });
    Core::Events::GeneralEvents::SlowDeviceChecked.Subscribe(handler);
    ASSERT_TRUE(SlowDeviceCheck::IsCheckNeeded());
    SlowDeviceCheck::StartCheck();
    EXPECT_EQ(SlowDeviceCheck::DeviceType(), SlowDeviceCheck::CALCULATING);
    // One frame short of the full probe nothing may be reported yet. The two frames after it
    // complete the probe, and the event must still fire only once.
    m_world.RunFrames(SlowDeviceCheck::FRAME_TEST - 1);
    EXPECT_EQ(checked, 0);
    m_world.RunFrames(2);
    // The event is static and the handler refers to a local variable, so it has to be removed
    // before the test returns.
    Core::Events::GeneralEvents::SlowDeviceChecked.Unsubscribe(handler);
    EXPECT_EQ(checked, 1);
    // 60 frames a second on the manual clock: well above 28.
    EXPECT_EQ(SlowDeviceCheck::DeviceType(), SlowDeviceCheck::NORMAL);
    EXPECT_EQ(Engine::KeyValueStore::Current().GetInt(SlowDeviceCheck::KEY_TYPE), SlowDeviceCheck::NORMAL);
    // The threshold is stored beside the result, which lets a later start notice that the result
    // was measured against another value.
    EXPECT_EQ(Engine::KeyValueStore::Current().GetInt(SlowDeviceCheck::KEY_THRESHOLD),
              SlowDeviceCheck::THRESHOLD);
}

TEST(PerformanceMeassurementTest, LinesAreIndentedByLevelAndAWatchReportsOnce) {
    // Level 2 puts two tab markers between the prefix and the name.
    EXPECT_EQ(Core::Utils::PerformanceMeassurement::FormatLine("load", "Start", 2),
              "[PM]> \t> \t> load - Start");
    std::vector<std::string> lines;
    auto previous = Core::Utils::PerformanceMeassurement::SetLineSink(
        [&lines](const std::string& line) { lines.push_back(line); });
    Core::Utils::PerformanceMeassurement::AddWatch("cache", 0);
    Core::Utils::PerformanceMeassurement::StopWatchAndPrint("cache");
    // The first stop already used up the watch, so this call prints nothing and two lines remain:
    // start and stop.
    Core::Utils::PerformanceMeassurement::StopWatchAndPrint("cache");
    // Restores the earlier sink before lines goes out of scope, since the test's sink writes into
    // it.
    Core::Utils::PerformanceMeassurement::SetLineSink(previous);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "[PM]> cache - Start");
    // The rest of the line varies from run to run, so only the prefix is compared.
    EXPECT_TRUE(lines[1].starts_with("[PM]> cache - ")) << lines[1];
}

} // namespace
