/*
 * Adds the game's own buckets to the save store and moves coins and purchases held under old save
 * keys into the market's ledger and inventory. The migration is subscribed to the product-fetched
 * event from creation to destruction, so it may run more than once. The coin and no-ads steps
 * therefore reset their save key when done, and the dice step checks ownership first.
 */
#include "core/DorixSaveManager.h"

#include "backend/MutationHistoryManager.h"
#include "economy/Currencies.h"
#include "economy/DorixProducts.h"
#include "economy/InventoryItemManager.h"
#include "economy/MarketEvents.h"
#include "economy/ProductManager.h"
#include "economy/ThemeManager.h"

namespace {

using Fetched = Core::Events::Delegate<>;

} // namespace

void DorixSaveManager::SendHighScoreUpdatedEvent(int score) {
    if (!HighScoreUpdated.Empty()) {
        HighScoreUpdated.Send(score);
    }
}

void DorixSaveManager::CreateBuckets() {
    TarvoSaveDataManager::CreateBuckets();
    if (Core::Utils::BucketStore* store = GetStore()) {
        store->AddBuckets(BucketKeyTable::GameBuckets());
    }
}

void DorixSaveManager::OnCreated() {
    TarvoSaveDataManager::OnCreated();
    Core::Events::MarketEvents::ProductsFetched.Subscribe(
        Fetched::Bind<&DorixSaveManager::ProcessMigrationDataToMarket>(this));
}

void DorixSaveManager::OnDestroyed() {
    TarvoSaveDataManager::OnDestroyed();
    // The delegate must name the same method and object as in OnCreated to match; a subscription
    // left behind would call into a destroyed object.
    Core::Events::MarketEvents::ProductsFetched.Unsubscribe(
        Fetched::Bind<&DorixSaveManager::ProcessMigrationDataToMarket>(this));
}

void DorixSaveManager::ProcessMigrationDataToMarket() {
    using Core::Utils::SaveDataManager;
    // Old coins become one ledger change; the key is cleared only once the change is recorded, so a
    // refused write leaves them for the next start.
    const int32_t coins = SaveDataManager::GetInt(SaveKeys::Bank::BANK_CURRENCY_AMMOUNT, "0", -1);
    // A negative value means there is nothing to migrate. With 250 coins the ledger gets one
    // change of 250 and the key becomes -1; with 0 the ledger is skipped and only the key changes.
    if (coins >= 0) {
        Tarvo::MutationHistoryManager* ledger = Tarvo::MutationHistoryManager::Instance();
        if (coins == 0 ||
            (ledger != nullptr && ledger->DoBankTransaction(Tarvo::Market::Currencies::CURRENCY_COINS, coins,
                                                            DATA_MIGRATION_DESCRIPTION))) {
            SaveDataManager::SetInt(SaveKeys::Bank::BANK_CURRENCY_AMMOUNT, "0", -1);
        }
    }
    // The product steps wait for the catalogue: they run again when it arrives.
    Tarvo::Market::ProductManager* products =
        Tarvo::Market::ProductManager::IsInitialized() ? Tarvo::Market::ProductManager::Instance() : nullptr;
    // The inventory is fetched only when the product manager is ready; if either is missing, the
    // product steps are skipped.
    Tarvo::Market::InventoryItemManager* inventory =
        products != nullptr ? Tarvo::Market::InventoryItemManager::Instance() : nullptr;
    if (products != nullptr && inventory != nullptr) {
        if (SaveDataManager::GetBool(SaveKeys::Ads::HAS_PURCHASED_NO_ADS, false)) {
            // The flag is cleared only if the catalogue holds the product; otherwise it stays set
            // for a later fetch.
            if (auto noAds = products->GetProductWithClientID(DorixProducts::NO_ADS_CLIENT_ID_0)) {
                inventory->PurchaseInventoryItemsFromProduct(*noAds);
                SaveDataManager::SetBool(SaveKeys::Ads::HAS_PURCHASED_NO_ADS, false);
            }
        }
        // No old key drives this step: whoever lacks the default dice gets them, and the ownership
        // check prevents a second grant.
        if (auto dice = products->GetProductFromProductCode(DorixProducts::DICE_DEFAULT_PRODUCT_CODE);
            dice && !inventory->HasPurchasedProduct(dice.get())) {
            inventory->PurchaseInventoryItemsFromProduct(*dice);
        }
        if (ThemeManager* themes = ThemeManager::Instance()) {
            themes->ConvertBucketDiceToMarketDice();
        }
    }
    // Reached on every path, so a reset coin key is saved even when the product steps were
    // skipped.
    Save(true);
}
