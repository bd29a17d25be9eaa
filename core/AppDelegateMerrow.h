#pragma once

#include "core/Event.h"
#include "core/SingletonBehaviour.h"

#include <string>

// The game's end of the native life-cycle plugin: one kept object, named "AppDelegateMerrow", that
// the plugin calls by name; each message becomes a static event. The plugin holds its messages
// back until SetReadyForMessages.
class AppDelegateMerrow : public Core::Utils::SingletonBehaviour<AppDelegateMerrow> {
public:
    using RegisteredForRemoteNotificationsDelegate = Core::Events::Delegate<const std::string&>;
    using ReceivedRemoteNotificationDelegate = Core::Events::Delegate<const std::string&>;
    using OpenedURLDelegate = Core::Events::Delegate<const std::string&>;

    static constexpr const char* ANDROID_CLASS = "com.ruroriruzuzive.appmerrow.Broadcast";

    static inline Core::Events::Event<const std::string&> RegisteredForRemoteNotifications;
    static inline Core::Events::Event<> FailedToRegisterForRemoteNotifications;
    static inline Core::Events::Event<const std::string&> ReceivedRemoteNotification;
    static inline Core::Events::Event<> ReceivedLocalNotification;
    static inline Core::Events::Event<const std::string&> OpenURL;
    static inline Core::Events::Event<> ReceivedMemoryWarning;
    static inline Core::Events::Event<> SignificantTimeChange;
    static inline Core::Events::Event<> WillChangeStatusBarFrame;
    static inline Core::Events::Event<> WillChangeStatusBarOrientation;
    static inline Core::Events::Event<> ApplicationDidFinishLaunching;
    static inline Core::Events::Event<> ApplicationDidBecomeActive;
    static inline Core::Events::Event<> ApplicationWillResignActive;
    static inline Core::Events::Event<> ApplicationWillTerminate;
    static inline Core::Events::Event<> ApplicationReadyToRecieveMessages;

    static AppDelegateMerrow* Instance() { return SingletonBehaviour::Instance(); }

    // The plugin class, named on first use and kept.
    static const std::string& AndroidCls();

    // Raises the ready event, then starts the plugin, which then delivers what it held back.
    void SetReadyForMessages();
    void SendReadyToRecieveMessagesEvent();

    // Native entry points (also registered by name on this object).
    void _BroadcastUIApplicationDidRegisterForRemoteNotificationsNotification(const std::string& token);
    void _BroadcastUIApplicationDidFailToRegisterForRemoteNotificationsNotification();
    void _BroadcastUIApplicationDidReceiveRemoteNotificationNotification(const std::string& payload);
    void _BroadcastUIApplicationDidReceiveLocalNotificationNotification();
    void _BroadcastUIApplicationDidOpenURL(const std::string& url);
    void _BroadcastUIApplicationDidReceiveMemoryWarningNotification();
    void _BroadcastUIApplicationSignificantTimeChangeNotification();
    void _BroadcastUIApplicationWillChangeStatusBarFrameNotification();
    void _BroadcastUIApplicationWillChangeStatusBarOrientationNotification();
    void _BroadcastUIApplicationDidFinishLaunchingNotification();
    void _BroadcastUIApplicationDidBecomeActiveNotification();
    void _BroadcastUIApplicationWillResignActiveNotification();
    void _BroadcastUIApplicationWillTerminateNotification();

protected:
    void Init() override {}
    void OnCreated() override;
};
