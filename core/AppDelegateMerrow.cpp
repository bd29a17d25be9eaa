/*
 * Turns named text messages into typed events that other code can subscribe to. OnCreated
 * registers one handler per message name, and each handler raises its matching event through
 * RaiseIfHeard, in three cases after a warning. SetReadyForMessages is the separate second step:
 * it raises the ready event and only then starts the platform broadcasts. The handlers keep no
 * state, so a message that arrives twice raises its event twice.
 */
#include "core/AppDelegateMerrow.h"

#include "core/Debugger.h"
#include "engine/Messages.h"
#include "platform/Broadcast.h"

namespace {

// Skips the send when the event is empty. The text handlers spell out const std::string& as the
// argument type: deduced from the argument alone it would be std::string, which clashes with the
// event's type, and naming it also passes the text without a copy.
template <typename... Args>
void RaiseIfHeard(const Core::Events::Event<Args...>& event, Args... args) {
    if (!event.Empty()) {
        event.Send(args...);
    }
}

} // namespace

const std::string& AppDelegateMerrow::AndroidCls() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const std::string s_androidCls = ANDROID_CLASS;
    return s_androidCls;
}

void AppDelegateMerrow::OnCreated() {
    SingletonBehaviour::OnCreated();
    // The base call may leave this object marked for destruction. It must then register nothing,
    // or messages would be bound to an object that is going away.
    if (IsBeingDestroyed() || IsDestroyed()) {
        return;
    }
    using Self = AppDelegateMerrow;
    // Adapts a member function to the handler signature. The registered closure copies this and
    // method, because the local lambda is gone once OnCreated returns; it holds a raw pointer, so
    // it may run only while this object lives.
    const auto withText = [this](const char* name, void (Self::*method)(const std::string&)) {
        Engine::Messages::Register(this, name,
                                   [this, method](const std::string& text) { (this->*method)(text); });
    };
    // The same for handlers without a parameter: the message's text is dropped.
    const auto bare = [this](const char* name, void (Self::*method)()) {
        Engine::Messages::Register(this, name, [this, method](const std::string&) { (this->*method)(); });
    };
    // The string is the name a sender must use, and the compiler doesn't tie it to the method.
    // Renaming a handler must leave the string alone unless the sender changes too.
    withText("_BroadcastUIApplicationDidRegisterForRemoteNotificationsNotification",
             &Self::_BroadcastUIApplicationDidRegisterForRemoteNotificationsNotification);
    bare("_BroadcastUIApplicationDidFailToRegisterForRemoteNotificationsNotification",
         &Self::_BroadcastUIApplicationDidFailToRegisterForRemoteNotificationsNotification);
    withText("_BroadcastUIApplicationDidReceiveRemoteNotificationNotification",
             &Self::_BroadcastUIApplicationDidReceiveRemoteNotificationNotification);
    bare("_BroadcastUIApplicationDidReceiveLocalNotificationNotification",
         &Self::_BroadcastUIApplicationDidReceiveLocalNotificationNotification);
    withText("_BroadcastUIApplicationDidOpenURL", &Self::_BroadcastUIApplicationDidOpenURL);
    bare("_BroadcastUIApplicationDidReceiveMemoryWarningNotification",
         &Self::_BroadcastUIApplicationDidReceiveMemoryWarningNotification);
    bare("_BroadcastUIApplicationSignificantTimeChangeNotification",
         &Self::_BroadcastUIApplicationSignificantTimeChangeNotification);
    bare("_BroadcastUIApplicationWillChangeStatusBarFrameNotification",
         &Self::_BroadcastUIApplicationWillChangeStatusBarFrameNotification);
    bare("_BroadcastUIApplicationWillChangeStatusBarOrientationNotification",
         &Self::_BroadcastUIApplicationWillChangeStatusBarOrientationNotification);
    bare("_BroadcastUIApplicationDidFinishLaunchingNotification",
         &Self::_BroadcastUIApplicationDidFinishLaunchingNotification);
    bare("_BroadcastUIApplicationDidBecomeActiveNotification",
         &Self::_BroadcastUIApplicationDidBecomeActiveNotification);
    bare("_BroadcastUIApplicationWillResignActiveNotification",
         &Self::_BroadcastUIApplicationWillResignActiveNotification);
    bare("_BroadcastUIApplicationWillTerminateNotification",
         &Self::_BroadcastUIApplicationWillTerminateNotification);
}

// The order matters: subscribers hear that the application is ready before broadcasts start, so
// whatever they set up in response is in place by then.
void AppDelegateMerrow::SetReadyForMessages() {
    SendReadyToRecieveMessagesEvent();
    (void)AndroidCls();
    Platform::Broadcast::Start();
}

// Nothing remembers that the event was sent; each call raises it again.
void AppDelegateMerrow::SendReadyToRecieveMessagesEvent() {
    RaiseIfHeard(ApplicationReadyToRecieveMessages);
}

// The token goes on by reference and unchecked, even when empty. A subscriber that needs it after
// the call must copy it.
void AppDelegateMerrow::_BroadcastUIApplicationDidRegisterForRemoteNotificationsNotification(
    const std::string& token) {
    RaiseIfHeard<const std::string&>(RegisteredForRemoteNotifications, token);
}

// Registered through the bare adapter, so subscribers learn of the failure but not of any text
// sent with it.
void AppDelegateMerrow::_BroadcastUIApplicationDidFailToRegisterForRemoteNotificationsNotification() {
    RaiseIfHeard(FailedToRegisterForRemoteNotifications);
}

// The payload is passed on as raw text; making sense of it is left to subscribers.
void AppDelegateMerrow::_BroadcastUIApplicationDidReceiveRemoteNotificationNotification(
    const std::string& payload) {
    RaiseIfHeard<const std::string&>(ReceivedRemoteNotification, payload);
}

void AppDelegateMerrow::_BroadcastUIApplicationDidReceiveLocalNotificationNotification() {
    RaiseIfHeard(ReceivedLocalNotification);
}

void AppDelegateMerrow::_BroadcastUIApplicationDidOpenURL(const std::string& url) {
    RaiseIfHeard<const std::string&>(OpenURL, url);
}

void AppDelegateMerrow::_BroadcastUIApplicationDidReceiveMemoryWarningNotification() {
    // Issued outside the check for subscribers, so the warning appears even when nobody listens to
    // the event.
    Core::Debugging::Debugger::Warning("Memory warning", 1);
    RaiseIfHeard(ReceivedMemoryWarning);
}

void AppDelegateMerrow::_BroadcastUIApplicationSignificantTimeChangeNotification() {
    Core::Debugging::Debugger::Warning("Significant time change", 1);
    RaiseIfHeard(SignificantTimeChange);
}

void AppDelegateMerrow::_BroadcastUIApplicationWillChangeStatusBarFrameNotification() {
    RaiseIfHeard(WillChangeStatusBarFrame);
}

void AppDelegateMerrow::_BroadcastUIApplicationWillChangeStatusBarOrientationNotification() {
    RaiseIfHeard(WillChangeStatusBarOrientation);
}

void AppDelegateMerrow::_BroadcastUIApplicationDidFinishLaunchingNotification() {
    RaiseIfHeard(ApplicationDidFinishLaunching);
}

void AppDelegateMerrow::_BroadcastUIApplicationDidBecomeActiveNotification() {
    RaiseIfHeard(ApplicationDidBecomeActive);
}

void AppDelegateMerrow::_BroadcastUIApplicationWillResignActiveNotification() {
    RaiseIfHeard(ApplicationWillResignActive);
}

void AppDelegateMerrow::_BroadcastUIApplicationWillTerminateNotification() {
    // Comes before the event, so the warning is issued even if a subscriber's shutdown work
    // doesn't return.
    Core::Debugging::Debugger::Warning("Will terminate", -1);
    RaiseIfHeard(ApplicationWillTerminate);
}
