/*
 * Raises the back end's events through static members that the whole program shares. Apart from
 * the settings update, each sender tests for handlers, logs and then sends, so its line stands in
 * the log before anything the handlers write.
 */
#include "backend/TarvoEvents.h"

#include "core/Debugger.h"
#include "core/SharedSystems.h"

namespace Tarvo::Utils {
namespace {

void LogSend(const char* line) {
    Core::Debugging::Debugger::Log(line, Core::Debugging::Debugger::MESSAGE, SharedSystems::TARVO);
}

} // namespace

void TarvoEvents::SendNetworkStatusChangedEvent(bool networkLoss) {
    if (NetworkStatusChanged.Empty()) {
        return;
    }
    LogSend("Event NetworkStatusChanged sent");
    NetworkStatusChanged.Send(networkLoss);
}

// Handlers get a reference to the caller's map, not a copy, so one that needs a record after it
// returns must keep its own shared pointer to it.
void TarvoEvents::SendExtraDataEvent(const ExtraData& data) {
    if (ReceivedExtraData.Empty()) {
        return;
    }
    LogSend("Event Received Extra Data sent");
    ReceivedExtraData.Send(data);
}

void TarvoEvents::SendNewPlayerEvent(const std::shared_ptr<TarvoObjects::Player>& player) {
    if (NewPlayer.Empty()) {
        return;
    }
    LogSend("New player created");
    NewPlayer.Send(player);
}

void TarvoEvents::SendPlayerSwappedAccountEvent(const std::shared_ptr<TarvoObjects::Player>& player) {
    if (PlayerSwappedAccount.Empty()) {
        return;
    }
    LogSend("Player Swapped Account");
    PlayerSwappedAccount.Send(player);
}

// Sends without testing for handlers and without a log line, so the log does not show from here
// when the settings changed.
void TarvoEvents::SendGameSettingsUpdatedEvent() {
    GameSettingsUpdated.Send();
}

void TarvoEvents::SendInventoryItemsFetchedEvent() {
    if (InventoryItemsFetched.Empty()) {
        return;
    }
    LogSend("Event InventoryItemsFetched sent");
    InventoryItemsFetched.Send();
}

void TarvoEvents::SendBankFetchedEvent() {
    if (BankFetched.Empty()) {
        return;
    }
    LogSend("Event BankFetched sent");
    BankFetched.Send();
}

void TarvoEvents::SendServerRecievedCountryCodeEvent() {
    if (ServerRecievedCountryCode.Empty()) {
        return;
    }
    LogSend("Event ServerRecievedCountryCode sent");
    ServerRecievedCountryCode.Send();
}

void TarvoEvents::SendTarvoInitializedEvent() {
    if (TarvoHasBeenInitialized.Empty()) {
        return;
    }
    // This text is not the event's name, so a search of the log for TarvoHasBeenInitialized does
    // not find it.
    LogSend("TarvoInitialized");
    TarvoHasBeenInitialized.Send();
}

} // namespace Tarvo::Utils
