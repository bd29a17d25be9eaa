/*
 * Pays a one-time coin gift and then destroys its own game object. Init picks one of two paths:
 * without a usable server it pays at once, otherwise it waits for the next GameSettingsUpdated
 * event, whose handler pays. Both paths end in GiveCoins, where the saved flag under GIFT_KEY
 * stops a second payment.
 */
#include "economy/StartingCoins.h"

#include "backend/Server.h"
#include "backend/TarvoEvents.h"
#include "core/SaveDataManager.h"
#include "economy/CoinAccount.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"

namespace {
using Handler = Core::Events::Delegate<>;
using Core::Utils::SaveDataManager;
} // namespace

void StartingCoins::Init() {
    const bool online = Tarvo::Server::IsInitialized() && Tarvo::Server::Instance() != nullptr &&
                        !Tarvo::Server::Instance()->NetworkLoss();
    if (!online) {
        GiveCoins();
        return;
    }
    Tarvo::Utils::TarvoEvents::GameSettingsUpdated.Subscribe(
        Handler::Bind<&StartingCoins::HandleGameSettingsUpdated>(this));
}

void StartingCoins::OnDestroyed() {
    Tarvo::Utils::TarvoEvents::GameSettingsUpdated.Unsubscribe(
        Handler::Bind<&StartingCoins::HandleGameSettingsUpdated>(this));
    SingletonBehaviour::OnDestroyed();
}

void StartingCoins::HandleGameSettingsUpdated() {
    // Unsubscribes before paying so that one settings update leads to one grant. OnDestroyed does
    // the same for an object that is destroyed while still waiting.
    Tarvo::Utils::TarvoEvents::GameSettingsUpdated.Unsubscribe(
        Handler::Bind<&StartingCoins::HandleGameSettingsUpdated>(this));
    GiveCoins();
}

void StartingCoins::GiveCoins() {
    if (!SaveDataManager::GetBool(GIFT_KEY, false)) {
        DorixGameSettingsManager* manager = DorixGameSettingsManager::Instance();
        const auto settings = manager != nullptr ? manager->GetGameSettings() : nullptr;
        // The key is set only once the grant is recorded: without the settings record or the ledger
        // the gift waits for a later start instead of being lost.
        if (settings && settings->softCurrencySettings &&
            CoinAccount::Record(settings->softCurrencySettings->giftedCoins, GIFT_DESCRIPTION)) {
            SaveDataManager::SetBool(GIFT_KEY, true);
        }
    }
    // The object goes away whether or not coins were granted, as it has no further work in this
    // session.
    Engine::Object::Destroy(GetGameObject());
}
