/*
 * Declares a stateless entry point that asks the back end for the catalogue and reports through
 * three callbacks.
 */
#pragma once

#include "backend/BaseOptions.h"
#include "backend/QueueItem.h"

#include <string>

namespace TarvoRequests {

class ProductRequests {
public:
    // Adds no fields: the group id and cache time come from BaseOptions.
    struct GetProductsOptions : BaseOptions {};

    // The catalogue, with the product categories as helpers.
    static std::string GetProducts(const GetProductsOptions& options, Tarvo::ErrorCallback errorCallback,
                                   Tarvo::HandlerCallback successCallback,
                                   Tarvo::HandlerCallback cacheCallback);

    ProductRequests() = delete;
};

} // namespace TarvoRequests
