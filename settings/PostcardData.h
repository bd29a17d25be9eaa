#pragma once

#include "backend/ServerObjectDocument.h"

#include <cstdint>
#include <string>

namespace TarvoObjects {

// A message shown from a downloadable asset; its id is the document's object id.
class PostcardData : public Tarvo::ServerObjectDocument {
public:
    Tarvo::ServerString name;
    // Epoch ms from which it may show and after which it expires.
    std::int64_t periodStart = 0;
    std::int64_t periodEnd = 0;
    Tarvo::ServerString location;
    // File name of the asset bundle, joined to the asset host.
    Tarvo::ServerString assetBundleURL;
    std::int32_t assetBundleVersion = 0;
    Tarvo::ServerDictionary<std::string> assetBundleParameters;

protected:
    void AddMappings() override;
};

} // namespace TarvoObjects
