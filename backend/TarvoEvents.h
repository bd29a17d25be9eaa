#pragma once

#include "backend/ServerObjectBase.h"
#include "core/Event.h"

#include <map>
#include <memory>
#include <string>

namespace TarvoObjects {
class Player;
}

namespace Tarvo::Utils {

// What arrived from the back end, for the rest of the game. Raised on the main thread; handlers run at
// once, in subscription order, inside the send. Listeners that can be destroyed unsubscribe when they
// are; a send walks a snapshot, so a handler may leave during it without skipping the next one.
class TarvoEvents {
public:
    using ExtraData = std::map<std::string, std::shared_ptr<ServerObjectBase>>;

    using BasicEvent = Core::Events::Delegate<>;
    using PlayerEvent = Core::Events::Delegate<const std::shared_ptr<TarvoObjects::Player>&>;
    using ReceivedExtraDataEvent = Core::Events::Delegate<const ExtraData&>;
    using NetworkStatusChangedDelegate = Core::Events::Delegate<bool>;

    static inline Core::Events::Event<bool> NetworkStatusChanged;
    static inline Core::Events::Event<const ExtraData&> ReceivedExtraData;
    static inline Core::Events::Event<const std::shared_ptr<TarvoObjects::Player>&> NewPlayer;
    static inline Core::Events::Event<const std::shared_ptr<TarvoObjects::Player>&> PlayerSwappedAccount;
    static inline Core::Events::Event<> GameSettingsUpdated;
    static inline Core::Events::Event<> InventoryItemsFetched;
    static inline Core::Events::Event<> BankFetched;
    static inline Core::Events::Event<> ServerRecievedCountryCode;
    static inline Core::Events::Event<> TarvoHasBeenInitialized;

    // Each does nothing at all, not even its log line, when the event has no handler.
    static void SendNetworkStatusChangedEvent(bool networkLoss);
    static void SendExtraDataEvent(const ExtraData& data);
    static void SendNewPlayerEvent(const std::shared_ptr<TarvoObjects::Player>& player);
    static void SendPlayerSwappedAccountEvent(const std::shared_ptr<TarvoObjects::Player>& player);
    static void SendGameSettingsUpdatedEvent();
    static void SendInventoryItemsFetchedEvent();
    static void SendBankFetchedEvent();
    static void SendServerRecievedCountryCodeEvent();
    static void SendTarvoInitializedEvent();

    TarvoEvents() = delete;
};

} // namespace Tarvo::Utils
