/*
 * Signs the player in with the social network and ties that login to a back end player. A fresh
 * login runs through HandleLoginResult, which fetches a business token, to Authenticate; there the
 * account turns out to be the current player's, is merged into the current player, or belongs to
 * another one, which leads to a swap. A player who is already logged in is only asked for missing
 * permissions. The steps are asynchronous, so a Call with the callbacks and login data is copied
 * into their lambdas. TryReLogin and UpdateFacebookData renew a stored login and its profile data.
 */
#include "engagement/FacebookAuth.h"

#include "backend/AuthDetails.h"
#include "backend/JSON.h"
#include "backend/PlayerHandler.h"
#include "backend/ResponseObjectHandler.h"
#include "backend/Server.h"
#include "backend/TarvoEvents.h"
#include "backend/Users.h"
#include "core/BucketKeyTable.h"
#include "core/Date.h"
#include "core/DeviceSettingsManager.h"
#include "core/SaveDataManager.h"
#include "economy/ThemeManager.h"
#include "engagement/FacebookHelper.h"
#include "engine/Log.h"
#include "monetisation/Dispatcher.h"
#include "monetisation/Events.h"
#include "monetisation/Handler.h"
#include "platform/SocialNetwork.h"
#include "shell/DorixScreenManager.h"
#include "shell/FullScreenLoading.h"
#include "shell/PopupYesNo.h"
#include "shell/ScreenManager.h"
#include "shell/TextManager.h"

#include <algorithm>

namespace {

using Platform::SocialNetwork;

// The cancelled flag is tested besides the error text, so a request the player broke off counts as
// failed too.
bool HasError(const SocialNetwork::GraphResult& result) {
    return !result.error.empty() || result.cancelled;
}

// Needs a matching SpinnerReceived when the answer arrives, as in the login and the save load
// below; otherwise the request would stay counted as open. Without a spinner instance both do
// nothing.
void SpinnerSent() {
    if (UI::FullScreenLoading* spinner = UI::FullScreenLoading::Instance()) {
        spinner->RequestSent();
    }
}

void SpinnerReceived() {
    if (UI::FullScreenLoading* spinner = UI::FullScreenLoading::Instance()) {
        spinner->RequestReceived();
    }
}

// Stores the current time in milliseconds. UpdateFacebookData measures its one-day pause from this
// stamp, so each write puts the next refresh off.
void StampInfo() {
    Core::Utils::SaveDataManager::SetLong(SaveKeys::Facebook::FB_LAST_INFO_STAMP,
                                          Core::Utils::Date::GetEpochTimeMills());
}

// Falls back to "en" when the device settings or their manager are absent, so the request has a
// language in either case.
std::string Locale() {
    if (Core::Utils::DeviceSettingsManager* manager = Core::Utils::DeviceSettingsManager::Instance()) {
        if (Core::Utils::DeviceSettings* device = manager->Settings()) {
            return device->GetLanguageCode();
        }
    }
    return "en";
}

// Null for a null answer, so callers can test the player alone.
std::shared_ptr<TarvoObjects::Player>
FirstPlayer(const std::shared_ptr<Tarvo::ResponseObjectHandler>& answer) {
    return answer ? answer->GetHitFromIndex<TarvoObjects::Player>(0) : nullptr;
}

// Only once the back end has answered: a login it refused is no success.
void ReportLoginSuccess() {
    Core::Analytics::Dispatcher::SendEvent(Core::Analytics::Events::FACEBOOK_LOGIN_SUCCESS);
}

} // namespace

const std::vector<std::string>& FacebookAuth::ReadPermissions() {
    static const std::vector<std::string> permissions{"public_profile", "email", "user_friends"};
    return permissions;
}

const std::vector<std::string>& FacebookAuth::PublishPermissions() {
    static const std::vector<std::string> permissions{"publish_actions"};
    return permissions;
}

// With a live session this skips the back end authentication and only tops up permissions.
// Otherwise the spinner stays up until the network answers. The two empty fields of the Call are
// the user id and token, which are filled in from that answer.
void FacebookAuth::CheckReadPermissionsOrLogin(FailCallback failCallback, SuccessCallback sucessCallback,
                                               SwapPopupCallback swapPopupCallback, bool silent) {
    const Call call{
        std::move(failCallback), std::move(sucessCallback), std::move(swapPopupCallback), silent, {}, {}};
    if (SocialNetwork::IsLoggedIn()) {
        PermissionTopUp(ReadPermissions(), false, call);
        return;
    }
    SpinnerSent();
    SocialNetwork::LogInWithReadPermissions(
        ReadPermissions(), [call](const SocialNetwork::LoginResult& result) {
            SpinnerReceived();
            // The captured call is const inside the lambda, so the login data goes into a copy.
            Call withToken = call;
            withToken.userId = result.accessToken.userId;
            withToken.accessToken = result.accessToken.tokenString;
            HandleLoginResult(std::move(withToken), result.error, result.cancelled);
        });
}

void FacebookAuth::Login(FailCallback failCallback, SuccessCallback sucessCallback,
                         SwapPopupCallback swapPopupCallback, bool silent) {
    CheckReadPermissionsOrLogin(std::move(failCallback), std::move(sucessCallback),
                                std::move(swapPopupCallback), silent);
}

void FacebookAuth::Login() {
    Login([] {}, [](LoginType) {});
}

void FacebookAuth::CheckPublishPermissionsOrLogin(FailCallback failCallback, SuccessCallback sucessCallback,
                                                  SwapPopupCallback swapPopupCallback, bool silent) {
    const Call call{failCallback, sucessCallback, swapPopupCallback, silent, {}, {}};
    if (SocialNetwork::IsLoggedIn()) {
        PermissionTopUp(PublishPermissions(), true, call);
        return;
    }
    // Read permissions come first. The caller's success callback is replaced by the publish
    // request, so it runs after that second step and receives PERMISSION_ADD, whatever type the
    // login itself reported.
    CheckReadPermissionsOrLogin(
        failCallback, [call](LoginType) { PermissionTopUp(PublishPermissions(), true, call); },
        swapPopupCallback, silent);
}

void FacebookAuth::PermissionTopUp(const std::vector<std::string>& wanted, bool publish, const Call& call) {
    const std::vector<std::string> granted = SocialNetwork::CurrentAccessToken().permissions;
    std::vector<std::string> missing;
    // Keeps the permissions not yet granted. With public_profile and email granted, a request for
    // the three read permissions asks for user_friends alone.
    std::copy_if(wanted.begin(), wanted.end(), std::back_inserter(missing),
                 [&](const std::string& permission) {
                     return std::find(granted.begin(), granted.end(), permission) == granted.end();
                 });
    // Nothing to ask for: success is called at once, before this method returns, so callers must
    // not count on a delay.
    if (missing.empty()) {
        if (call.success) {
            call.success(LoginType::PERMISSION_ADD);
        }
        return;
    }
    auto answered = [call](const SocialNetwork::LoginResult& result) {
        if (!result.error.empty() || result.cancelled) {
            // A refused top-up keeps the session, since the player was logged in before it and
            // still is.
            Fail(call, false);
        } else if (call.success) {
            call.success(LoginType::PERMISSION_ADD);
        }
    };
    if (publish) {
        SocialNetwork::LogInWithPublishPermissions(missing, answered);
    } else {
        SocialNetwork::LogInWithReadPermissions(missing, answered);
    }
}

void FacebookAuth::HandleLoginResult(Call call, const std::string& error, bool cancelled) {
    if (!error.empty() || cancelled) {
        Engine::Log::Info(std::string("FacebookAuth: login ") +
                          (cancelled ? "cancelled" : "failed: " + error));
        Fail(call, true);
        return;
    }
    SocialNetwork::Graph(TOKEN_FOR_BUSINESS_PATH, "GET", "",
                         [call](const SocialNetwork::GraphResult& result) {
                             // Stays unset when the request fails or the answer holds no text
                             // under that key. The login goes on without it, as Authenticate
                             // accepts an absent token.
                             std::optional<std::string> businessToken;
                             if (!HasError(result)) {
                                 const JsonValue decoded = JSON::JsonDecode(result.rawResult);
                                 if (decoded.Get("token_for_business").IsString()) {
                                     businessToken = decoded.Get("token_for_business").AsString();
                                 }
                             }
                             Authenticate(call, businessToken);
                         });
}

void FacebookAuth::Authenticate(const Call& call, const std::optional<std::string>& businessToken) {
    const Tarvo::AuthDetails& identity = Tarvo::Server::Instance()->AuthDetails();
    const TarvoRequests::Users::FBAuthOptions options(
        identity.GetAuthPlayerId(), call.userId, businessToken, call.accessToken, identity.GetAuthInstallId(),
        Locale(), identity.GetAuthGameId(), identity.GetAuthGameEditionId(),
        identity.GetAuthGameEditionVersion());
    TarvoRequests::Users::FacebookaAuthenticate(
        options,
        [call, businessToken](const Tarvo::ErrorTable& failure) {
            // This code is not treated as a failure: the social account is linked to the current
            // player instead. Other codes end the login and log out. CheckAppRequests starts right
            // away and does not wait for the merge to finish.
            if (failure.Get(CODE).AsInt(0) == COULD_NOT_AUTHENTICATE) {
                Merge(call, businessToken.value_or(""));
                CheckAppRequests();
                return;
            }
            Fail(call, true);
        },
        [call](const std::shared_ptr<Tarvo::ResponseObjectHandler>& answer) {
            // Runs before a possible swap, so analytics starts here with the id held at this
            // moment.
            Core::Analytics::Handler::Initialize(Tarvo::Server::Instance()->AuthDetails().GetAuthPlayerId());
            const std::shared_ptr<TarvoObjects::Player> owner = FirstPlayer(answer);
            PlayerHandler* handler = PlayerHandler::Instance();
            const std::shared_ptr<TarvoObjects::Player> current = handler ? handler->GetPlayer() : nullptr;
            const std::optional<std::string> ownerId = owner ? owner->GetObjectID() : std::nullopt;
            // Has to come before the comparison below: two absent ids would compare equal and pass
            // for the same account. A set ownerId also proves that answer is not null, which makes
            // the creation key test valid.
            if (!ownerId || !answer->GetCreationKey()) {
                Engine::Log::Warning("FacebookAuth: the authentication answer names no player");
                Fail(call, true);
                return;
            }
            if (current && current->GetObjectID() == ownerId) {
                ReportLoginSuccess();
                if (call.success) {
                    call.success(LoginType::SAME_ACCOUNT);
                }
                return;
            }
            // The other account belongs to someone else than the current player, so unless the
            // caller asked for silence the player decides.
            if (!call.silent) {
                ShowSwapPopup(call, answer);
                return;
            }
            // The swap comes first because it saves the new identity; the social id is then stored
            // into that one. In the reverse order it would be written to the identity being
            // replaced.
            SwapAccount(answer);
            StoreSocialId(call.userId);
            ReportLoginSuccess();
            if (call.success) {
                call.success(LoginType::SILENT_SWAP);
            }
            if (call.swapPopup) {
                call.swapPopup();
            }
        },
        nullptr);
    // Stamped when the request goes out, whatever the answer turns out to be.
    StampInfo();
}

// Links the social account to the current player in two steps: read the profile for a name, then
// update the user. A failed profile request keeps the session, while a failed update logs out.
void FacebookAuth::Merge(const Call& call, const std::string& businessToken) {
    SocialNetwork::Graph(
        PROFILE_PATH, "GET", "", [call, businessToken](const SocialNetwork::GraphResult& profile) {
            if (HasError(profile)) {
                Fail(call, false);
                return;
            }
            const JsonValue decoded = JSON::JsonDecode(profile.rawResult);
            const std::string name =
                decoded.Get("first_name").AsString("") + " " + decoded.Get("last_name").AsString("");
            const TarvoRequests::Users::UpdateOptions options("", call.accessToken, businessToken, name,
                                                              call.userId, "", "", "");
            TarvoRequests::Users::UpdateUser(
                options, [call](const Tarvo::ErrorTable&) { Fail(call, true); },
                [call](const std::shared_ptr<Tarvo::ResponseObjectHandler>& answer) {
                    // An answer without a player leaves the handler's current one in place, and
                    // the merge still counts as done.
                    if (const std::shared_ptr<TarvoObjects::Player> player = FirstPlayer(answer)) {
                        if (PlayerHandler* handler = PlayerHandler::Instance()) {
                            handler->SetPlayer(player);
                        }
                    }
                    StoreSocialId(call.userId);
                    ReportLoginSuccess();
                    if (call.success) {
                        call.success(LoginType::MERGE);
                    }
                },
                nullptr);
            StampInfo();
        });
}

void FacebookAuth::ShowSwapPopup(const Call& call, std::shared_ptr<Tarvo::ResponseObjectHandler> answer) {
    using Core::Localisation::TextManager;
    auto* popup =
        Core::Utils::PopupBase::ShowPopup<PopupYesNo>(PopupYesNo::TEMPLATE_PATH, [call, answer](int choice) {
            // Cleared first, whatever the choice, so the flag is down before the swap or the
            // failure callback runs.
            s_swapAccountPopupPresent = false;
            if (choice == PopupYesNo::YES) {
                SwapAccount(answer);
                StoreSocialId(call.userId);
                ReportLoginSuccess();
                // A confirmed swap reports through swapPopup and not through success; the silent
                // swap calls both.
                if (call.swapPopup) {
                    call.swapPopup();
                }
                return;
            }
            // Keeps the current account; the other account's social id is not stored.
            Fail(call, true);
        });
    // A popup that could not be shown ends like a refusal: the current account stays and the
    // session is closed. The flag is raised only after this test, as no choice would come to clear
    // it.
    if (popup == nullptr) {
        Fail(call, true);
        return;
    }
    popup->Init(TextManager::Get(SWAP_TITLE_KEY), TextManager::Get(SWAP_BODY_KEY));
    s_swapAccountPopupPresent = true;
}

// Identity and player are replaced before the event and the load, so listeners and the save
// request already meet the new account. Both callers get here only after Authenticate has found a
// player id and creation key in the answer.
void FacebookAuth::SwapAccount(const std::shared_ptr<Tarvo::ResponseObjectHandler>& answer) {
    Tarvo::Server::Instance()->AuthDetails().SaveAuth(*answer);
    const std::shared_ptr<TarvoObjects::Player> player = FirstPlayer(answer);
    if (PlayerHandler* handler = PlayerHandler::Instance()) {
        handler->SetPlayer(player);
    }
    Tarvo::Utils::TarvoEvents::SendPlayerSwappedAccountEvent(player);
    Core::Utils::SaveDataManager* saves = Core::Utils::SaveDataManager::Instance();
    // Without a save manager the account is swapped, but no save is loaded and the screens stay as
    // they are.
    if (saves == nullptr) {
        return;
    }
    SpinnerSent();
    saves->LoadFromServer([] {
        SpinnerReceived();
        // The local look bucket outlives the swap when the other account stored none.
        if (ThemeManager::IsInitialized()) {
            ThemeManager::Instance()->DropUnownedLooks();
        }
        // Screens are replaced inside the load's callback, so the start screen opens on the other
        // account's data and nothing built from the old data stays up.
        if (UI::ScreenManager* screens = UI::ScreenManager::Instance()) {
            screens->ReplaceAllScreens(DorixScreenManager::GetScreenName(DorixScreenManager::START_SCREEN));
        }
        // Fetched again because this callback may run much later than the call that started the
        // load.
        if (Core::Utils::SaveDataManager* store = Core::Utils::SaveDataManager::Instance()) {
            store->MoveLegacyDataToMarket();
        }
    });
}

// The value kept is the network's user id, although the setter speaks of an access token.
// TryReLogin only tests whether it is empty.
void FacebookAuth::StoreSocialId(const std::string& userId) {
    Tarvo::AuthDetails& identity = Tarvo::Server::Instance()->AuthDetails();
    identity.SetFacebookAccessToken(userId);
    identity.SaveToPlayerPreferences();
}

// Tells the caller first and logs out afterwards, so the callback still runs with the session
// open. logOut is true where a login could not be tied to a player, and false where the existing
// session remains usable.
void FacebookAuth::Fail(const Call& call, bool logOut) {
    if (call.fail) {
        call.fail();
    }
    if (logOut) {
        SocialNetwork::LogOut();
    }
}

void FacebookAuth::TryReLogin() {
    // Without a stored social id there was no earlier login to renew, so such a player does not
    // get a login request from here.
    if (!SocialNetwork::IsInitialized() ||
        Tarvo::Server::Instance()->AuthDetails().GetFacebookAccessToken().empty()) {
        return;
    }
    CheckReadPermissionsOrLogin([] {},
                                [](LoginType) {
                                    CheckAppRequests();
                                    UpdateFacebookData();
                                });
}

void FacebookAuth::UpdateFacebookData() {
    const std::int64_t last =
        Core::Utils::SaveDataManager::GetLong(SaveKeys::Facebook::FB_LAST_INFO_STAMP, 0);
    // The stamp is in milliseconds, hence DAY times 1000. A missing stamp reads as 0, which lies
    // far more than a day back, so the first refresh is due at once.
    if (!SocialNetwork::IsLoggedIn() || Core::Utils::Date::GetEpochTimeMills() - last < DAY * 1000) {
        return;
    }
    SocialNetwork::Graph(TOKEN_FOR_BUSINESS_PATH, "GET", "", [](const SocialNetwork::GraphResult& result) {
        if (HasError(result)) {
            return;
        }
        const JsonValue decoded = JSON::JsonDecode(result.rawResult);
        const SocialNetwork::AccessToken token = SocialNetwork::CurrentAccessToken();
        const TarvoRequests::Users::UpdateOptions options("", token.tokenString,
                                                          decoded.Get("token_for_business").AsString(""), "",
                                                          token.userId, "", "", "");
        // No callbacks are passed, so a failed update goes unnoticed here and the stamp below
        // still holds the next try back for a day.
        TarvoRequests::Users::UpdateUser(options, nullptr, nullptr, nullptr);
        StampInfo();
    });
}

void FacebookAuth::CheckAppRequests() {
    Core::Facebook::FacebookHelper::GetAppRequests(
        [](const std::string& text) {
            // Collects the ids of the waiting requests and deletes them without acting on their
            // contents. An answer without a data list gives an empty vector, and entries whose id
            // is not text are passed over.
            std::vector<std::string> ids;
            const JsonValue decoded = JSON::JsonDecode(text);
            if (const JsonList* data = decoded.Get("data").AsList()) {
                for (const JsonValue& entry : *data) {
                    // Every kind ("apprequest", "askfor", "send", "turn") goes alike.
                    if (entry.Get("id").IsString()) {
                        ids.push_back(entry.Get("id").AsString());
                    }
                }
            }
            Core::Facebook::FacebookHelper::DeleteAppRequests(ids);
        },
        nullptr);
}
