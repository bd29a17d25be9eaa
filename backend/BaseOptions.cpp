/*
 * Copies the query options into a request's arguments, where an unset text or a negative size adds
 * no key, while limit is written unconditionally.
 */
#include "backend/BaseOptions.h"

namespace TarvoRequests {

void BaseOptions::UpdateArgs(JsonTable& args) const {
    args.Set("limit", limit);
    if (sortBy) {
        args.Set("sort_by", *sortBy);
    }
    if (hitsSize >= 0) {
        args.Set("hits_size", hitsSize);
    }
    if (orderSize >= 0) {
        args.Set("order_size", orderSize);
    }
    if (queryText) {
        args.Set("query_text", *queryText);
    }
    if (filterBy) {
        args.Set("filter_by", *filterBy);
    }
}

} // namespace TarvoRequests
