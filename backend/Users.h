#pragma once

#include "backend/BaseOptions.h"
#include "backend/Player.h"
#include "backend/QueueItem.h"

#include <optional>
#include <string>
#include <vector>

namespace TarvoRequests {

// The request functions of the "users" endpoint.
class Users {
public:
    static constexpr const char* ENDPOINT = "users";

    struct UsersOptions : BaseOptions {
        std::vector<std::string> m_playerIDs;
        void UpdateArgs(JsonTable& args) const override;
    };
    struct UpdateOptions : BaseOptions {
        UpdateOptions(std::string countryCode, std::string facebookAuthCode, std::string businessToken,
                      std::string name, std::string facebookID, std::string notificationToken,
                      std::string advertisingID, std::string vendorID);
        std::string m_countryCode, m_facebookAuthCode, m_facebookBusinessToken, m_name, m_facebookID,
            m_notificationToken, m_advertisingID, m_vendorID;
        void UpdateArgs(JsonTable& args) const override;
    };

    static std::string CreateUser(const std::string& locale, Tarvo::ErrorCallback errorCallback,
                                  Tarvo::HandlerCallback successCallback,
                                  Tarvo::HandlerCallback cacheCallback,
                                  const std::optional<JsonTable>& abGroupHashTable);
    static std::string GetUsers(const UsersOptions& options, Tarvo::ErrorCallback errorCallback,
                                Tarvo::HandlerCallback successCallback, Tarvo::HandlerCallback cacheCallback);
    static std::string UpdateUser(const UpdateOptions& options, Tarvo::ErrorCallback errorCallback,
                                  Tarvo::HandlerCallback successCallback,
                                  Tarvo::HandlerCallback cacheCallback);

    Users() = delete;
};

} // namespace TarvoRequests
