/*
 * Checks the static event buses of TarvoEvents: sending without handlers, leaving during a send,
 * and the order and content of what handlers receive. Listeners append to a shared log, which is
 * compared after the sends. The buses outlive a test, so handlers have to be unsubscribed before
 * the local listeners go out of scope.
 */
#include "backend/TarvoEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Tarvo::Utils::TarvoEvents;

struct Listener {
    // Not owned. It must be set before a handler runs, and sharing one vector between listeners is
    // what makes their relative order visible.
    std::vector<std::string>* log = nullptr;
    std::string name;

    void OnSettings() { log->push_back(name); }
    void OnSettingsAndLeave() {
        log->push_back(name);
        // Removes the handler while the bus is still going through its subscribers, the case in
        // which the next one could be skipped.
        TarvoEvents::GameSettingsUpdated.Unsubscribe<&Listener::OnSettingsAndLeave>(this);
    }
    void OnNetwork(bool networkLoss) { log->push_back(name + (networkLoss ? ":lost" : ":back")); }
    void OnExtraData(const TarvoEvents::ExtraData& data) {
        log->push_back(name + ":" + std::to_string(data.size()));
    }
};

TEST(TarvoEventsTest, SendsWithoutHandlersDoNothing) {
    if (!TarvoEvents::NewPlayer.Empty()) {
        // The game's singletons keep their subscriptions for the life of the process; ctest runs this
        // test in a process of its own, where the buses start empty.
        GTEST_SKIP() << "handlers left by earlier tests in this process";
    }
    TarvoEvents::SendNetworkStatusChangedEvent(true);
    TarvoEvents::SendExtraDataEvent({});
    TarvoEvents::SendNewPlayerEvent(nullptr);
    TarvoEvents::SendPlayerSwappedAccountEvent(nullptr);
    TarvoEvents::SendGameSettingsUpdatedEvent();
    TarvoEvents::SendInventoryItemsFetchedEvent();
    TarvoEvents::SendBankFetchedEvent();
    TarvoEvents::SendServerRecievedCountryCodeEvent();
    TarvoEvents::SendTarvoInitializedEvent();
    EXPECT_TRUE(TarvoEvents::GameSettingsUpdated.Empty());
}

TEST(TarvoEventsTest, HandlerLeavingDuringASendDoesNotSkipTheNext) {
    std::vector<std::string> log;
    Listener first{&log, "first"};
    Listener second{&log, "second"};
    TarvoEvents::GameSettingsUpdated.Subscribe<&Listener::OnSettingsAndLeave>(&first);
    TarvoEvents::GameSettingsUpdated.Subscribe<&Listener::OnSettings>(&second);
    TarvoEvents::SendGameSettingsUpdatedEvent();
    // The first send logs "first" and "second"; by now the first listener has left, so this one
    // adds just "second".
    TarvoEvents::SendGameSettingsUpdatedEvent();
    // The first listener removed itself during the send, so this leaves the bus empty, as checked
    // below.
    TarvoEvents::GameSettingsUpdated.Unsubscribe<&Listener::OnSettings>(&second);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "second"}));
    EXPECT_TRUE(TarvoEvents::GameSettingsUpdated.Empty());
}

TEST(TarvoEventsTest, PayloadsReachHandlersInSubscriptionOrder) {
    std::vector<std::string> log;
    Listener a{&log, "a"};
    Listener b{&log, "b"};
    TarvoEvents::NetworkStatusChanged.Subscribe<&Listener::OnNetwork>(&a);
    TarvoEvents::NetworkStatusChanged.Subscribe<&Listener::OnNetwork>(&b);
    TarvoEvents::ReceivedExtraData.Subscribe<&Listener::OnExtraData>(&a);
    TarvoEvents::SendNetworkStatusChangedEvent(true);
    TarvoEvents::SendNetworkStatusChangedEvent(false);
    // An answer whose extra data held no records still raises the event, with an empty map.
    TarvoEvents::SendExtraDataEvent({});
    TarvoEvents::NetworkStatusChanged.Unsubscribe<&Listener::OnNetwork>(&a);
    TarvoEvents::NetworkStatusChanged.Unsubscribe<&Listener::OnNetwork>(&b);
    TarvoEvents::ReceivedExtraData.Unsubscribe<&Listener::OnExtraData>(&a);
    // Both handlers finish with one send before the next begins, and "a:0" is the size of the
    // empty map.
    EXPECT_EQ(log, (std::vector<std::string>{"a:lost", "b:lost", "a:back", "b:back", "a:0"}));
}

} // namespace
