#pragma once

#include "backend/BaseOptions.h"
#include "backend/MutationHistoryManager.h"
#include "backend/QueueItem.h"

#include <optional>
#include <string>
#include <vector>

namespace TarvoRequests {

// The upload of the ledger's unconfirmed changes.
class PartialOnlineData {
public:
    static constexpr const char* ENDPOINT = "partial-online-data";

    struct PartialOnlineDataOptions : BaseOptions {
        std::vector<Tarvo::MutationHistoryManager::Mutation> m_data;
        std::optional<std::vector<std::string>> m_returnedTypes;
        // The player the changes are for; the upload is sent only while it is the one signed in.
        std::optional<std::string> m_playerId;
        void UpdateArgs(JsonTable& args) const override;
    };

    static std::string SendPartialOnlineData(const PartialOnlineDataOptions& options,
                                             Tarvo::ErrorCallback errorCallback,
                                             Tarvo::HandlerCallback successCallback);

    PartialOnlineData() = delete;
};

} // namespace TarvoRequests
