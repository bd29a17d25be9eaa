/*
 * Declares the calls on the "users" endpoint and the option sets they take. A caller fills an
 * option set, passes it by const reference together with the callbacks, and gets a string back.
 * UsersOptions and UpdateOptions put their fields into the request arguments through an UpdateArgs
 * override, while FBAuthOptions builds a table of its own with GeneratePayload.
 */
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

    // Holds a list of ids, so one GetUsers call can name several players.
    struct UsersOptions : BaseOptions {
        std::vector<std::string> m_playerIDs;
        void UpdateArgs(JsonTable& args) const override;
    };
    struct UpdateOptions : BaseOptions {
        // All eight parameters are strings, so two swapped arguments still compile; check the
        // order at each call.
        UpdateOptions(std::string countryCode, std::string facebookAuthCode, std::string businessToken,
                      std::string name, std::string facebookID, std::string notificationToken,
                      std::string advertisingID, std::string vendorID);
        std::string m_countryCode, m_facebookAuthCode, m_facebookBusinessToken, m_name, m_facebookID,
            m_notificationToken, m_advertisingID, m_vendorID;
        void UpdateArgs(JsonTable& args) const override;
    };

    // Doesn't override UpdateArgs, so a call through BaseOptions doesn't write the fields declared
    // here; GeneratePayload is what turns them into a table.
    struct FBAuthOptions : BaseOptions {
        FBAuthOptions(std::string authPlayer, std::string facebookID,
                      std::optional<std::string> businessToken, std::string authToken, std::string installID,
                      std::string locale, std::string gameID, std::string gameEditionID,
                      std::string gameEditionVersion);
        std::string m_authPlayer, m_facebookID;
        // Optional, so that having no token stays distinct from having an empty one.
        std::optional<std::string> m_businessToken;
        std::string m_authToken, m_installID, m_locale, m_gameID, m_gameEditionID, m_gameEditionVersion;
        // Every key is present; a missing business token goes as null.
        JsonTable GeneratePayload() const;
    };

    // Takes no option set. Pass std::nullopt when there is no group table; an empty table is a
    // different value.
    static std::string CreateUser(const std::string& locale, Tarvo::ErrorCallback errorCallback,
                                  Tarvo::HandlerCallback successCallback,
                                  Tarvo::HandlerCallback cacheCallback,
                                  const std::optional<JsonTable>& abGroupHashTable);
    static std::string GetUsers(const UsersOptions& options, Tarvo::ErrorCallback errorCallback,
                                Tarvo::HandlerCallback successCallback, Tarvo::HandlerCallback cacheCallback);
    static std::string UpdateUser(const UpdateOptions& options, Tarvo::ErrorCallback errorCallback,
                                  Tarvo::HandlerCallback successCallback,
                                  Tarvo::HandlerCallback cacheCallback);

    // Asks which player owns a social account; an unknown account answers code 401.
    static std::string FacebookaAuthenticate(const FBAuthOptions& options, Tarvo::ErrorCallback errorCallback,
                                             Tarvo::HandlerCallback successCallback,
                                             Tarvo::HandlerCallback cacheCallback);

    Users() = delete;
};

} // namespace TarvoRequests
