/*
 * Passes its base std::nullopt and adds no behaviour of its own.
 */
#pragma once

#include "monetisation/SilentProvider.h"

namespace Core::Analytics {

class TenjinProvider : public SilentProvider {
public:
    TenjinProvider() : SilentProvider(std::nullopt) {}
};

} // namespace Core::Analytics
