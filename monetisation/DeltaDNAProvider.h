/*
 * Gives SilentProvider a name; all other behaviour comes from that base.
 */
#pragma once

#include "monetisation/SilentProvider.h"

namespace Core::Analytics {

class DeltaDNAProvider : public SilentProvider {
public:
    DeltaDNAProvider() : SilentProvider(std::string("DeltaDNA")) {}
};

} // namespace Core::Analytics
