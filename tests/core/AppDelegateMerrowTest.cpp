/*
 * Checks how AppDelegateMerrow turns application events and bridge messages into its own static
 * events, and in which order start-up raises them. Handlers append names to the fixture's log, and
 * RunFrames lets pending work happen before the log is compared. The events, the broadcast plugin,
 * the messages and the singletons are process-wide, so the fixture resets them around the tests.
 */
#include "core/AppDelegateMerrow.h"
#include "core/SingletonRegistry.h"
#include "engine/Application.h"
#include "engine/Messages.h"
#include "engine/SystemEvents.h"
#include "engine/TestWorld.h"
#include "platform/Broadcast.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class AppDelegateMerrowTest : public ::testing::Test {
protected:
    void SetUp() override { Core::Utils::SingletonRegistry::ResetAll(); }
    // The handlers capture this fixture or a test's locals, so they must be cleared from the
    // static events before a later test raises them.
    void TearDown() override {
        for (auto* event :
             {&AppDelegateMerrow::ApplicationReadyToRecieveMessages,
              &AppDelegateMerrow::ApplicationDidFinishLaunching,
              &AppDelegateMerrow::ApplicationDidBecomeActive, &AppDelegateMerrow::ApplicationWillResignActive,
              &AppDelegateMerrow::ApplicationWillTerminate, &AppDelegateMerrow::ReceivedMemoryWarning}) {
            event->Clear();
        }
        AppDelegateMerrow::RegisteredForRemoteNotifications.Clear();
        Platform::Broadcast::Reset();
        Engine::Messages::Clear();
        Core::Utils::SingletonRegistry::ResetAll();
    }

    // m_keys rises with each call, so handlers recorded while the log is empty get the keys 0, 1,
    // 2 and so on under the same owner.
    void Record(Core::Events::Event<>& event, const char* name) {
        event.Subscribe(Core::Events::Delegate<>::FromFunction(
            this, [this, name] { m_log.push_back(name); }, static_cast<int>(m_log.size() + m_keys++)));
    }

    Engine::TestWorld m_world;
    std::vector<std::string> m_log;
    int m_keys = 0;
};

TEST_F(AppDelegateMerrowTest, ReadyComesBeforeThePluginStartsAndItsHeldMessages) {
    Record(AppDelegateMerrow::ApplicationReadyToRecieveMessages, "ready");
    Record(AppDelegateMerrow::ApplicationDidFinishLaunching, "launched");
    // Runs during the ready event and logs the plugin's state at that moment. "not started" proves
    // that the event is raised before the plugin starts, not after.
    AppDelegateMerrow::ApplicationReadyToRecieveMessages.Subscribe(Core::Events::Delegate<>::FromFunction(
        &m_keys, [this] { m_log.push_back(Platform::Broadcast::IsStarted() ? "started" : "not started"); }));
    AppDelegateMerrow::Instance()->SetReadyForMessages();
    EXPECT_TRUE(Platform::Broadcast::IsStarted());
    m_world.RunFrames(1);
    EXPECT_EQ(m_log, (std::vector<std::string>{"ready", "not started", "launched"}));
}

TEST_F(AppDelegateMerrowTest, ApplicationEventsBecomeTheBridgesEvents) {
    AppDelegateMerrow::Instance()->SetReadyForMessages();
    // Lets the launch finish before any handler is recorded, so its events stay out of the log.
    m_world.RunFrames(1);
    Record(AppDelegateMerrow::ApplicationWillResignActive, "resign");
    Record(AppDelegateMerrow::ApplicationDidBecomeActive, "active");
    Record(AppDelegateMerrow::ReceivedMemoryWarning, "memory");
    Record(AppDelegateMerrow::ApplicationWillTerminate, "terminate");

    Engine::Application::SetFocus(false);
    m_world.RunFrames(1);
    // Paused while already inactive: nothing new.
    Engine::Application::SetPaused(true);
    // Focus is still missing at this point; ending the pause and regaining focus must together
    // give a single "active".
    Engine::Application::SetPaused(false);
    Engine::Application::SetFocus(true);
    Engine::SystemEvents::RaiseLowMemory();
    m_world.RunFrames(1);
    // The terminate event is expected in the log after one more frame.
    Engine::Application::Quit();
    m_world.RunFrames(1);
    EXPECT_EQ(m_log, (std::vector<std::string>{"resign", "active", "memory", "terminate"}));
}

TEST_F(AppDelegateMerrowTest, MessagesPassTheirTextUnchangedAndNeedNoSubscriber) {
    // Creates the bridge object first, as the delivery below needs a receiver even when nobody
    // subscribes to the event.
    AppDelegateMerrow::Instance();
    // No subscriber: nothing is raised and nothing fails.
    EXPECT_TRUE(Engine::Messages::Deliver(
        Platform::Broadcast::BRIDGE_OBJECT,
        "_BroadcastUIApplicationDidRegisterForRemoteNotificationsNotification", "t"));
    std::string token;
    AppDelegateMerrow::RegisteredForRemoteNotifications.Subscribe(
        Core::Events::Delegate<const std::string&>::FromFunction(
            &token, [&token](const std::string& t) { token = t; }));
    // The spaces at both ends and the punctuation must arrive as sent, so trimming or splitting
    // the text would fail the comparison.
    Engine::Messages::Deliver(Platform::Broadcast::BRIDGE_OBJECT,
                              "_BroadcastUIApplicationDidRegisterForRemoteNotificationsNotification",
                              " a:b/c ");
    EXPECT_EQ(token, " a:b/c ");
}

} // namespace
