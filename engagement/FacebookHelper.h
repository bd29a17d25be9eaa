#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Core::Facebook {

// A decoded scores answer: {"data": [{"score": n, "user": {"name": ..., "id": ...}}, ...]}.
struct FBLeaderboardData {
    struct User {
        std::string name;
        std::string id;
    };
    struct Data {
        int score = 0;
        User user;
    };
    std::vector<Data> data;

    // None when the text is not such an object.
    static std::optional<FBLeaderboardData> Decode(const std::string& text);
};

// The game's social needs as requests to the social network (the desktop's stand-in, Platform::
// SocialNetwork); answers come back through plain callbacks, on the main thread, never inside the call.
class FacebookHelper {
public:
    static bool IsLoggedIn();
    static bool IsInitialized();

    static void GetLeaderboard(std::function<void(const std::string&)> gotLeaderboard,
                               std::function<void()> error);
    static void GetMyLeaderboardScore(std::function<void(const std::string&)> gotScore,
                                      std::function<void()> error);
    // Nothing is reported on an error, or without a success callback.
    static void PostLeaderboardScore(int score, std::function<void()> success = nullptr);
    // The address of a person's profile picture; nothing for an id that is not all digits, or when
    // the network has none.
    static void RequestProfilePictureUrl(const std::string& id,
                                         std::function<void(const std::string& url)> callback);
    // The desktop cannot send invites: the callback hears false (later, never inside the call), so
    // nobody waits for an answer that never comes.
    static void SendAppInvite(const std::string& appLinkID, const std::string& imageURL,
                              std::function<void(bool)> callback);
    // The share-link dialog. The desktop's social network has none, so the link goes through the
    // share bridge the game's other shares use; the callback hears true only for a share that went
    // through (false for a cancel, a failure, nowhere to share to, or no link), once, never inside
    // the call.
    static void ShareLink(const std::string& contentURL, const std::string& photoURL,
                          std::function<void(bool)> callback);

    // The player's pending app requests as the network's JSON text ({"data": [{"id", "data"}]}).
    static void GetAppRequests(std::function<void(const std::string&)> success, std::function<void()> error);
    // Ids that are not app-request ids are skipped: each becomes a graph path.
    static void DeleteAppRequests(const std::vector<std::string>& ids);

    // Graph ids are digits only; app-request ids digits with one optional "_digits" part.
    static bool IsGraphId(const std::string& id);
    static bool IsAppRequestId(const std::string& id);
};

} // namespace Core::Facebook
