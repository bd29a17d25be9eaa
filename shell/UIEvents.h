/*
 * Declares process-wide notifications as static events, each paired with a static function that
 * sends it. A sender calls the function, which forwards its argument, if there is one, straight to
 * the event of the same name; nothing is stored or checked on the way. The events are the shared
 * state here, so a listener on one hears sends from anywhere in the program.
 */
#pragma once

#include "core/Event.h"

#include <string>

class InventoryItemAccessor;

// Notifications between screens, popups and widgets.
class UIEvents {
public:
    using GameEvent = Core::Events::Delegate<>;
    using ItemEquipEvent = Core::Events::Delegate<const InventoryItemAccessor*>;
    using XPRewardEquipEvent = Core::Events::Delegate<const std::string&>;

    // Inline static members give the whole program a single instance of each event, without a
    // definition in a source file.
    static inline Core::Events::Event<const InventoryItemAccessor*> ItemEquipped;
    static inline Core::Events::Event<const InventoryItemAccessor*> ItemUnEquipped;
    static inline Core::Events::Event<> XPRewardOpened;
    static inline Core::Events::Event<const std::string&> XPRewardEquip;
    static inline Core::Events::Event<> XPRewardClosed;
    static inline Core::Events::Event<> GDPRPopupDisplayed;
    static inline Core::Events::Event<> GDPRPopupClosed;
    static inline Core::Events::Event<> MissionWidgetCreated;
    static inline Core::Events::Event<> PopUpOpening;
    static inline Core::Events::Event<> SubscriptionOpened;
    static inline Core::Events::Event<> SubscriptionClosed;

    static void SendItemEquipped(const InventoryItemAccessor* itemInfo) { ItemEquipped.Send(itemInfo); }
    static void SendItemUnEquipped(const InventoryItemAccessor* itemInfo) { ItemUnEquipped.Send(itemInfo); }
    static void SendXPRewardOpened() { XPRewardOpened.Send(); }
    // The category travels by reference, so a listener that needs the text later should keep its
    // own copy.
    static void SendXPRewardEquip(const std::string& category) { XPRewardEquip.Send(category); }
    static void SendXPRewardClosed() { XPRewardClosed.Send(); }
    static void SendGDPRPopupDisplayed() { GDPRPopupDisplayed.Send(); }
    static void SendGDPRPopupClosed() { GDPRPopupClosed.Send(); }
    static void SendMissionWidgetCreatedEvent() { MissionWidgetCreated.Send(); }
    static void SendPopUpOpening() { PopUpOpening.Send(); }
    static void SendSubscriptionOpened() { SubscriptionOpened.Send(); }
    static void SendSubscriptionClosed() { SubscriptionClosed.Send(); }

    UIEvents() = delete;
};
