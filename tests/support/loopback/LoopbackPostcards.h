/*
 * Declares a feature that holds postcard documents for tests and serves them through a route; the
 * constructor registers that route, and PutPostcard fills the list.
 */
#pragma once

#include "tests/support/loopback/LoopbackBackend.h"
#include "tests/support/loopback/LoopbackDocumentList.h"

#include <mutex>

namespace TestSupport {

// "postcards": the postcards as hits.
class LoopbackPostcards : public LoopbackBackend::Feature {
public:
    explicit LoopbackPostcards(LoopbackBackend& backend);

    void PutPostcard(const std::string& id, JsonTable postcard);

private:
    mutable std::mutex m_mutex;
    LoopbackDocumentList m_postcards;
};

} // namespace TestSupport
