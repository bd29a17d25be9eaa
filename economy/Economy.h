/*
 * Declares static calls that each queue one back end request and return a string from the queue.
 * The answer comes later through the callbacks: the reads take one for errors, one for success and
 * one for cached data, while the purchase leaves out the last. Each read has its own endpoint, and
 * the purchase shares the products endpoint.
 */
#pragma once

#include "backend/BaseOptions.h"
#include "backend/QueueItem.h"

#include <string>

namespace TarvoRequests {

// The request functions of the bank, the inventory and the catalogue.
class Economy {
public:
    // The endpoint names are sent as they stand, so they must match what the back end expects.
    static constexpr const char* BANK_ENDPOINT = "bank";
    static constexpr const char* INVENTORY_ITEMS_ENDPOINT = "inventory-items";
    static constexpr const char* INVENTORY_ENDPOINT = "inventory";
    static constexpr const char* CURRENCIES_ENDPOINT = "currencies";
    // Used twice: with GET for the list and with POST for a purchase.
    static constexpr const char* PRODUCTS_ENDPOINT = "products";
    // Sent as the action beside the product code, so it isn't part of the endpoint text.
    static constexpr const char* PURCHASE_ACTION = "purchase";

    // The economy requests add no arguments of their own.
    using EconomyOptions = BaseOptions;

    // The callbacks are taken by value and moved into the queue, so a caller may pass temporaries.
    static std::string GetBank(const EconomyOptions& options, Tarvo::ErrorCallback errorCallback,
                               Tarvo::HandlerCallback successCallback, Tarvo::HandlerCallback cacheCallback);
    static std::string GetInventoryItems(const EconomyOptions& options, Tarvo::ErrorCallback errorCallback,
                                         Tarvo::HandlerCallback successCallback,
                                         Tarvo::HandlerCallback cacheCallback);
    static std::string GetInventory(const EconomyOptions& options, Tarvo::ErrorCallback errorCallback,
                                    Tarvo::HandlerCallback successCallback,
                                    Tarvo::HandlerCallback cacheCallback);
    static std::string GetCurrencies(const EconomyOptions& options, Tarvo::ErrorCallback errorCallback,
                                     Tarvo::HandlerCallback successCallback,
                                     Tarvo::HandlerCallback cacheCallback);
    static std::string GetProducts(const EconomyOptions& options, Tarvo::ErrorCallback errorCallback,
                                   Tarvo::HandlerCallback successCallback,
                                   Tarvo::HandlerCallback cacheCallback);
    // Coin purchases go through the ledger; this asks the back end itself to sell.
    static std::string RequestPurchase(const std::string& productCode, const EconomyOptions& options,
                                       Tarvo::ErrorCallback errorCallback,
                                       Tarvo::HandlerCallback successCallback);

    // The class only groups static functions and can't be created.
    Economy() = delete;
};

} // namespace TarvoRequests
