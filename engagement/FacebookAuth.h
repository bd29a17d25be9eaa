#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tarvo {
class ResponseObjectHandler;
}

// Ties the social-network account to the back-end player: logs in with the read permissions, asks the
// graph for the business token and authenticates at the back end, which keeps the current player,
// switches the device to the player owning the account (after asking, or silently), or, when the
// account is unknown there, links it to the current player. The stand-in of the desktop answers the
// SDK's part; every answer comes later, through the main-thread queue.
class FacebookAuth {
public:
    enum class LoginType : int { SILENT_SWAP = 0, SWAP = 1, MERGE = 2, SAME_ACCOUNT = 3, PERMISSION_ADD = 4 };
    using FailCallback = std::function<void()>;
    using SuccessCallback = std::function<void(LoginType)>;
    using SwapPopupCallback = std::function<void()>;

    static constexpr int COULD_NOT_AUTHENTICATE = 401;
    static constexpr const char* CODE = "code";
    static constexpr int USER_EXISTS_SERVER_CODE = 409;
    static constexpr std::int64_t DAY = 86400;
    static constexpr const char* SWAP_TITLE_KEY = "FacebookConnect.Swap";
    static constexpr const char* SWAP_BODY_KEY = "FacebookConnect.Swap2";
    static constexpr const char* TOKEN_FOR_BUSINESS_PATH = "/me?fields=token_for_business";
    static constexpr const char* PROFILE_PATH = "/me?fields=first_name,last_name,email,age_range";

    static const std::vector<std::string>& ReadPermissions();
    static const std::vector<std::string>& PublishPermissions();

    static void CheckReadPermissionsOrLogin(FailCallback failCallback, SuccessCallback sucessCallback,
                                            SwapPopupCallback swapPopupCallback = nullptr,
                                            bool silent = false);
    static void Login(FailCallback failCallback, SuccessCallback sucessCallback,
                      SwapPopupCallback swapPopupCallback = nullptr, bool silent = false);
    static void Login();
    static void CheckPublishPermissionsOrLogin(FailCallback failCallback, SuccessCallback sucessCallback,
                                               SwapPopupCallback swapPopupCallback = nullptr,
                                               bool silent = false);

    // At start-up, for a player who connected before: logs in again, then clears the app requests and
    // refreshes the social data.
    static void TryReLogin();
    // At most once a day (DAY after the last authentication or update).
    static void UpdateFacebookData();
    static void CheckAppRequests();

    static bool IsSwapAccountPopupPresent() { return s_swapAccountPopupPresent; }

private:
    struct Call {
        FailCallback fail;
        SuccessCallback success;
        SwapPopupCallback swapPopup;
        bool silent = false;
        // From the login; the token is a secret and stays in memory.
        std::string userId;
        std::string accessToken;
    };
    static void PermissionTopUp(const std::vector<std::string>& wanted, bool publish, const Call& call);
    static void HandleLoginResult(Call call, const std::string& error, bool cancelled);
    static void Authenticate(const Call& call, const std::optional<std::string>& businessToken);
    static void Merge(const Call& call, const std::string& businessToken);
    static void ShowSwapPopup(const Call& call, std::shared_ptr<Tarvo::ResponseObjectHandler> answer);
    static void SwapAccount(const std::shared_ptr<Tarvo::ResponseObjectHandler>& answer);
    static void StoreSocialId(const std::string& userId);
    static void Fail(const Call& call, bool logOut);

    static inline bool s_swapAccountPopupPresent = false;
};
