#pragma once

#include <string>

namespace Platform {

// Desktop stand-in for the maker's native life-cycle plugin. Once started it turns the engine's
// application events into the plugin's messages to the game's bridge object "AppDelegateMerrow":
// focus and pause into became-active / will-resign-active, quit into will-terminate, the system's
// low-memory notice into a memory warning. On start it reports the launch and, when the window has
// focus, that the application is active, as the phone does with the messages it held back. The
// desktop has no push service, so no notification token is ever reported.
class Broadcast {
public:
    static constexpr const char* BRIDGE_OBJECT = "AppDelegateMerrow";
    static constexpr const char* DID_FINISH_LAUNCHING =
        "_BroadcastUIApplicationDidFinishLaunchingNotification";
    static constexpr const char* DID_BECOME_ACTIVE = "_BroadcastUIApplicationDidBecomeActiveNotification";
    static constexpr const char* WILL_RESIGN_ACTIVE = "_BroadcastUIApplicationWillResignActiveNotification";
    static constexpr const char* WILL_TERMINATE = "_BroadcastUIApplicationWillTerminateNotification";
    static constexpr const char* DID_RECEIVE_MEMORY_WARNING =
        "_BroadcastUIApplicationDidReceiveMemoryWarningNotification";

    // Idempotent while the plugin runs; a second call sends nothing new.
    static void Start();
    static bool IsStarted();
    // Stops listening (tests; the world reset also ends it).
    static void Reset();
};

} // namespace Platform
