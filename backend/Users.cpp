/*
 * Builds the account requests (Facebook sign-in, and creating, fetching and updating a user) and
 * puts them in the server's queue. The option types write their arguments into a JSON table; the
 * request functions set the method and endpoint, add those arguments and return the string the
 * queue gives them. Fetch and update are tied to the authenticated player's id and take their
 * group id and cache time from the options, while create and sign-in pass an empty group and zero.
 */
#include "backend/Users.h"

#include "backend/Server.h"
#include "backend/VendorId.h"

namespace TarvoRequests {

void Users::UsersOptions::UpdateArgs(JsonTable& args) const {
    BaseOptions::UpdateArgs(args);
    JsonList ids;
    for (const std::string& id : m_playerIDs) {
        ids.Push(id);
    }
    // Set even when there are no ids, so the key is then present with an empty list.
    args.Set("player_ids", std::move(ids));
}

// All eight parameters are strings, so two swapped arguments compile without complaint. Their
// order also differs from the list in UpdateArgs: here the business token and name come before the
// Facebook id.
Users::UpdateOptions::UpdateOptions(std::string countryCode, std::string facebookAuthCode,
                                    std::string businessToken, std::string name, std::string facebookID,
                                    std::string notificationToken, std::string advertisingID,
                                    std::string vendorID)
    : m_countryCode(std::move(countryCode)), m_facebookAuthCode(std::move(facebookAuthCode)),
      m_facebookBusinessToken(std::move(businessToken)), m_name(std::move(name)),
      m_facebookID(std::move(facebookID)), m_notificationToken(std::move(notificationToken)),
      m_advertisingID(std::move(advertisingID)), m_vendorID(std::move(vendorID)) {}

void Users::UpdateOptions::UpdateArgs(JsonTable& args) const {
    BaseOptions::UpdateArgs(args);
    // Points at the members instead of copying the strings; the table lives only for this call, so
    // the pointers stay valid.
    const std::pair<const char*, const std::string*> fields[] = {
        {"country", &m_countryCode},
        {"facebook_auth_code", &m_facebookAuthCode},
        {"facebook_id", &m_facebookID},
        {"facebook_business_token", &m_facebookBusinessToken},
        {"name", &m_name},
        {"push_notification_token", &m_notificationToken},
        {"advertising_id", &m_advertisingID},
        {"vendor_id", &m_vendorID}};
    for (const auto& [key, value] : fields) {
        // Empty fields are left out, so an update carries only what was given: with just a name
        // set, only "name" is added. It also means that an update cannot send an empty string to
        // blank a value.
        if (!value->empty()) {
            args.Set(key, *value);
        }
    }
}

// Only the business token is optional, but GeneratePayload treats an absent one and an empty one
// alike.
Users::FBAuthOptions::FBAuthOptions(std::string authPlayer, std::string facebookID,
                                    std::optional<std::string> businessToken, std::string authToken,
                                    std::string installID, std::string locale, std::string gameID,
                                    std::string gameEditionID, std::string gameEditionVersion)
    : m_authPlayer(std::move(authPlayer)), m_facebookID(std::move(facebookID)),
      m_businessToken(std::move(businessToken)), m_authToken(std::move(authToken)),
      m_installID(std::move(installID)), m_locale(std::move(locale)), m_gameID(std::move(gameID)),
      m_gameEditionID(std::move(gameEditionID)), m_gameEditionVersion(std::move(gameEditionVersion)) {}

// Unlike UpdateArgs above, this keeps all nine keys and sends null for an empty value, so a
// sign-in has the same shape whatever is known. The value given as authToken goes out as
// "facebook_auth_code".
JsonTable Users::FBAuthOptions::GeneratePayload() const {
    auto orNull = [](const std::string& value) { return value.empty() ? JsonValue() : JsonValue(value); };
    return JsonTable{{"auth_player_id", orNull(m_authPlayer)},
                     {"facebook_id", orNull(m_facebookID)},
                     {"facebook_business_token", m_businessToken ? orNull(*m_businessToken) : JsonValue()},
                     {"facebook_auth_code", orNull(m_authToken)},
                     {"install_id", orNull(m_installID)},
                     {"locale", orNull(m_locale)},
                     {"game_id", orNull(m_gameID)},
                     {"game_edition_id", orNull(m_gameEditionID)},
                     {"game_edition_version", orNull(m_gameEditionVersion)}};
}

std::string Users::FacebookaAuthenticate(const FBAuthOptions& options, Tarvo::ErrorCallback errorCallback,
                                         Tarvo::HandlerCallback successCallback,
                                         Tarvo::HandlerCallback cacheCallback) {
    auto request = std::make_shared<Tarvo::Request>();
    request->method = "POST";
    request->endpoint = ENDPOINT;
    request->action = "facebook-authenticate";
    options.UpdateArgs(request->requestData.args);
    // Set after the options' own arguments, so where both use a key the payload's value is written
    // last.
    for (const auto& [key, value] : options.GeneratePayload()) {
        request->requestData.args.Set(key, value);
    }
    return Tarvo::Server::Instance()->QueueRequest(request, std::string(), std::move(errorCallback),
                                                   std::move(successCallback), std::move(cacheCallback), 0,
                                                   nullptr, -1.f);
}

std::string Users::CreateUser(const std::string& locale, Tarvo::ErrorCallback errorCallback,
                              Tarvo::HandlerCallback successCallback, Tarvo::HandlerCallback cacheCallback,
                              const std::optional<JsonTable>& abGroupHashTable) {
    auto request = std::make_shared<Tarvo::Request>();
    request->method = "POST";
    request->endpoint = ENDPOINT;
    // The one request sent before a player id exists.
    request->onlyUseCache = false;
    // These details travel in unAuthPayload, not in requestData.args as in the other requests
    // here.
    JsonTable extra{{"locale", locale}};
    // Without a table the key is left out rather than sent as null; locale and vendor id are
    // always included.
    if (abGroupHashTable) {
        extra.Set("client_ab_groups", *abGroupHashTable);
    }
    extra.Set("vendor_id", Core::Utils::VendorId::get());
    request->unAuthPayload = std::move(extra);
    return Tarvo::Server::Instance()->QueueRequest(request, std::string(), std::move(errorCallback),
                                                   std::move(successCallback), std::move(cacheCallback), 0,
                                                   nullptr, -1.f);
}

std::string Users::GetUsers(const UsersOptions& options, Tarvo::ErrorCallback errorCallback,
                            Tarvo::HandlerCallback successCallback, Tarvo::HandlerCallback cacheCallback) {
    Tarvo::Server* server = Tarvo::Server::Instance();
    auto request = std::make_shared<Tarvo::Request>();
    request->method = "GET";
    request->endpoint = ENDPOINT;
    // This is the player who asks, not the players asked for, whose ids travel in "player_ids". It
    // is read while the request is built, so the player's id has to be known by then.
    request->uriObject = server->AuthDetails().GetAuthPlayerId();
    // The other three requests here leave this flag at its default.
    request->ignoreFrozenRequestsFlag = true;
    options.UpdateArgs(request->requestData.args);
    return server->QueueRequest(request, options.requestGroupId, std::move(errorCallback),
                                std::move(successCallback), std::move(cacheCallback), options.cacheTimeOut,
                                nullptr, -1.f);
}

std::string Users::UpdateUser(const UpdateOptions& options, Tarvo::ErrorCallback errorCallback,
                              Tarvo::HandlerCallback successCallback, Tarvo::HandlerCallback cacheCallback) {
    Tarvo::Server* server = Tarvo::Server::Instance();
    auto request = std::make_shared<Tarvo::Request>();
    request->method = "PUT";
    request->endpoint = ENDPOINT;
    // The target is always the authenticated player; the caller does not choose it.
    request->uriObject = server->AuthDetails().GetAuthPlayerId();
    // With no field filled in, this adds nothing beyond the base options' arguments, and the
    // request is queued all the same.
    options.UpdateArgs(request->requestData.args);
    return server->QueueRequest(request, options.requestGroupId, std::move(errorCallback),
                                std::move(successCallback), std::move(cacheCallback), options.cacheTimeOut,
                                nullptr, -1.f);
}

} // namespace TarvoRequests
