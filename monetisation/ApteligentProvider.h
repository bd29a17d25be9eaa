/*
 * Gives the shared silent provider the name "Apteligent" and adds nothing else.
 */
#pragma once

#include "monetisation/SilentProvider.h"

namespace Core::Analytics {

class ApteligentProvider : public SilentProvider {
public:
    ApteligentProvider() : SilentProvider(std::string("Apteligent")) {}
};

} // namespace Core::Analytics
