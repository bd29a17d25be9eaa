#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Platform {

// Desktop stand-in for the social network's SDK: there is no network to reach, so it holds one
// profile. In the game that is the local player with no friends (a leaderboard shows the player
// alone); tests give it a profile of their own (accounts, friends with picture addresses, failures
// and cancels). Every answer arrives through the main-thread queue, never inside the call.
class SocialNetwork {
public:
    struct Person {
        std::string id;
        std::string name;
        int score = 0;
        std::string pictureUrl;
    };
    struct AppRequest {
        std::string id;
        // Its kind: "apprequest", "askfor", "send" or "turn".
        std::string data;
    };
    struct Profile {
        Person me{"1", "You", 0, ""};
        std::vector<Person> friends;
        bool loggedIn = false;
        std::string firstName = "You";
        std::string lastName;
        std::string email;
        // Empty: the graph answers the business-token field as null.
        std::string businessToken = "local-business-1";
        // Handed out by a login; a secret, never written anywhere by the stand-in.
        std::string accessToken = "local-access-token";
        std::vector<std::string> grantedPermissions;
        std::vector<AppRequest> appRequests;
        // The next login answers with this error text (once), or is cancelled (once).
        std::string loginFailNext;
        bool loginCancelNext = false;
        // The next graph request answers with this error text (once), or is cancelled (once).
        std::string failNext;
        bool cancelNext = false;
        // The SDK's start fails: its completion arrives and it stays uninitialised.
        bool initFails = false;
    };
    struct GraphResult {
        std::string error;
        bool cancelled = false;
        // The answer as the social network's JSON text.
        std::string rawResult;
    };
    using GraphCallback = std::function<void(const GraphResult&)>;
    struct AccessToken {
        std::string userId;
        std::string tokenString;
        std::vector<std::string> permissions;
    };
    struct LoginResult {
        std::string error;
        bool cancelled = false;
        std::string rawResult;
        AccessToken accessToken;
    };
    using LoginCallback = std::function<void(const LoginResult&)>;

    static constexpr const char* APP_ID = "1000000000001";

    using InitCallback = std::function<void()>;
    // Shown: the game is visible again after the SDK's own views covered it.
    using HideCallback = std::function<void(bool shown)>;

    // False until a start has completed; a start survives a reboot of the game in one process.
    static bool IsInitialized();
    // Starts the SDK. onInitComplete comes later, through the main-thread queue, with IsInitialized
    // answering whether the start worked; onHide is kept for every later covering of the game.
    static void Init(InitCallback onInitComplete, HideCallback onHide);
    // The app's activation report; the desktop only counts them.
    static void ActivateApp();
    static int ActivationCount();
    // The SDK's views cover the game (shown false) or leave it (true); the hide callback hears it later.
    static void ReportGameShown(bool shown);
    static bool IsLoggedIn();
    static void LogIn();
    static void LogOut();
    // The login dialog, answered at once by the profile: logs in and grants the permissions asked for.
    static void LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginCallback callback);
    static void LogInWithPublishPermissions(const std::vector<std::string>& permissions,
                                            LoginCallback callback);
    // Empty fields when nobody is logged in.
    static AccessToken CurrentAccessToken();

    // GET or POST of a graph path: "<app id>/scores", "me/scores", "/me/scores" (POST, field
    // "score"), "<id>/picture?type=...&redirect=false", "/me?fields=..." (the profile's fields),
    // "me/apprequests" (GET) and an app request's id (DELETE). Anything else answers an error.
    static void Graph(const std::string& path, const std::string& method, const std::string& scoreField,
                      GraphCallback callback);

    static void SetProfile(Profile profile);
    static const Profile& CurrentProfile();
    // Back to the local player alone, with the SDK not started.
    static void Reset();
};

} // namespace Platform
