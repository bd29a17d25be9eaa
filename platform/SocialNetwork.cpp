/*
 * Plays the social network's SDK from one in-memory profile and one record of the SDK's start,
 * both process-wide. Logins and graph requests work out their result and change the profile during
 * the call; only the callback waits in the main-thread queue. A caller therefore sees the new
 * login state before its callback runs. Cancels and failures set in the profile are used up by the
 * next matching call, ahead of any normal answer.
 */
#include "platform/SocialNetwork.h"
#include "platform/JsonText.h"

#include "engine/MainThreadQueue.h"

#include <algorithm>

namespace Platform {
namespace {

SocialNetwork::Profile& S() {
    static SocialNetwork::Profile s;
    return s;
}

// Kept apart from the profile, so that replacing the profile does not undo a start.
struct Sdk {
    bool initialized = false;
    int activations = 0;
    SocialNetwork::HideCallback onHide;
};
Sdk& Started() {
    static Sdk s;
    return s;
}

std::string Entry(const SocialNetwork::Person& person) {
    return "{\"score\":" + std::to_string(person.score) + ",\"user\":{\"name\":" + JsonQuote(person.name) +
           ",\"id\":" + JsonQuote(person.id) + "}}";
}

// Builds the graph answer from the profile, changing it for a posted score or a deleted request.
// The branches are tried in order and compare the path as written, leading slash included:
// "me/scores" is read with GET, "/me/scores" is written with POST. Nothing is answered or changed
// unless the profile is logged in.
SocialNetwork::GraphResult Answer(const std::string& path, const std::string& method,
                                  const std::string& score) {
    SocialNetwork::Profile& profile = S();
    SocialNetwork::GraphResult result;
    if (!profile.loggedIn) {
        result.error = "not logged in";
    } else if (method == "GET" && path == std::string(SocialNetwork::APP_ID) + "/scores") {
        // A copy is sorted, so the profile's own friend order stays as it was.
        std::vector<SocialNetwork::Person> people = profile.friends;
        people.push_back(profile.me);
        // Highest score first. The player was added last and the sort is stable, so a friend with
        // an equal score stays ahead: friends with 50 and 30 and a player with 50 come out as
        // friend 50, player 50, friend 30.
        std::stable_sort(people.begin(), people.end(),
                         [](const auto& a, const auto& b) { return a.score > b.score; });
        std::string data;
        for (const auto& person : people) {
            data += (data.empty() ? "" : ",") + Entry(person);
        }
        result.rawResult = "{\"data\":[" + data + "]}";
    } else if (method == "GET" && path == "me/scores") {
        result.rawResult = "{\"data\":[" + Entry(profile.me) + "]}";
    } else if (method == "POST" && path == "/me/scores") {
        // Replaces the stored score even when the new one is lower; text that does not begin with
        // a number counts as 0.
        profile.me.score = std::atoi(score.c_str());
        result.rawResult = "{\"success\":true}";
    } else if (method == "GET" && path.starts_with("/me?fields=")) {
        // The prefix is 11 characters long. Commas around the list let each name be matched whole:
        // "/me?fields=id,email" becomes ",id,email,", in which ",email," is found but a longer
        // name containing "email" would not match.
        const std::string fields = "," + path.substr(11) + ",";
        // The id is included whether or not the caller asked for it.
        std::string out = "\"id\":" + JsonQuote(profile.me.id);
        const std::pair<const char*, const std::string*> known[] = {
            {"first_name", &profile.firstName}, {"last_name", &profile.lastName}, {"email", &profile.email}};
        for (const auto& [name, value] : known) {
            if (fields.find(std::string(",") + name + ",") != std::string::npos) {
                out += std::string(",\"") + name + "\":" + JsonQuote(*value);
            }
        }
        if (fields.find(",token_for_business,") != std::string::npos) {
            out += ",\"token_for_business\":" +
                   (profile.businessToken.empty() ? std::string("null") : JsonQuote(profile.businessToken));
        }
        if (fields.find(",age_range,") != std::string::npos) {
            out += ",\"age_range\":{\"min\":21}";
        }
        result.rawResult = "{" + out + "}";
    } else if (method == "GET" && path == "me/apprequests") {
        std::string data;
        for (const auto& request : profile.appRequests) {
            data += (data.empty() ? "{" : ",{") + std::string("\"id\":") + JsonQuote(request.id) +
                    ",\"data\":" + JsonQuote(request.data) + "}";
        }
        result.rawResult = "{\"data\":[" + data + "]}";
    } else if (method == "DELETE") {
        // For DELETE the whole path is taken as the id of the app request.
        auto& requests = profile.appRequests;
        const auto found =
            std::find_if(requests.begin(), requests.end(), [&](const auto& r) { return r.id == path; });
        if (found == requests.end()) {
            result.error = "no such request";
        } else {
            requests.erase(found);
            result.rawResult = "{\"success\":true}";
        }
    } else if (method == "GET" && path.find("/picture?type=") != std::string::npos) {
        // The id is the text before the first slash: "1/picture?type=large" gives "1".
        const std::string id = path.substr(0, path.find('/'));
        const SocialNetwork::Person* found = id == profile.me.id ? &profile.me : nullptr;
        for (const auto& person : profile.friends) {
            // The loop runs to the end, so a friend with the same id takes precedence over the
            // player, and a later friend over an earlier one.
            found = person.id == id ? &person : found;
        }
        if (found == nullptr || found->pictureUrl.empty()) {
            result.error = "no picture";
        } else {
            result.rawResult = "{\"data\":{\"url\":" + JsonQuote(found->pictureUrl) + "}}";
        }
    } else {
        result.error = "unknown request";
    }
    // Gives every failed branch above the same JSON error body, so callers can read either the
    // error field or the raw text.
    if (!result.error.empty()) {
        result.rawResult = "{\"error\":{\"message\":" + JsonQuote(result.error) + "}}";
    }
    return result;
}

} // namespace

bool SocialNetwork::IsInitialized() {
    return Started().initialized;
}

void SocialNetwork::Init(InitCallback onInitComplete, HideCallback onHide) {
    Started().onHide = std::move(onHide);
    // Read now rather than at delivery, so a profile set in the meantime does not change how this
    // start ends.
    const bool works = !S().initFails;
    Engine::MainThreadQueue::Post([onInitComplete = std::move(onInitComplete), works] {
        // Must come before the callback, which may ask IsInitialized for the outcome. A failed
        // start also clears the flag of an earlier successful one.
        Started().initialized = works;
        if (onInitComplete) {
            onInitComplete();
        }
    });
}

void SocialNetwork::ActivateApp() {
    ++Started().activations;
}

int SocialNetwork::ActivationCount() {
    return Started().activations;
}

void SocialNetwork::ReportGameShown(bool shown) {
    Engine::MainThreadQueue::Post([shown] {
        // The callback held at delivery: a later start may have replaced it.
        const HideCallback onHide = Started().onHide;
        if (onHide) {
            onHide(shown);
        }
    });
}

bool SocialNetwork::IsLoggedIn() {
    return S().loggedIn;
}

void SocialNetwork::LogIn() {
    S().loggedIn = true;
}

void SocialNetwork::LogOut() {
    S().loggedIn = false;
    // Permissions belong to the login; the next one starts with none and collects them again.
    S().grantedPermissions.clear();
}

namespace {

// Shared by the read and publish logins, which differ only in the permissions passed. A cancel is
// checked before a failure, so with both set the first login is cancelled and the second fails.
// Neither touches an existing login or its permissions.
void LogInWith(const std::vector<std::string>& permissions, SocialNetwork::LoginCallback callback) {
    SocialNetwork::Profile& profile = S();
    SocialNetwork::LoginResult result;
    if (profile.loginCancelNext) {
        profile.loginCancelNext = false;
        result.cancelled = true;
    } else if (!profile.loginFailNext.empty()) {
        result.error = profile.loginFailNext;
        profile.loginFailNext.clear();
    } else {
        profile.loggedIn = true;
        for (const std::string& permission : permissions) {
            auto& granted = profile.grantedPermissions;
            // Permissions add up over several logins, and one asked for again is not listed twice.
            if (std::find(granted.begin(), granted.end(), permission) == granted.end()) {
                granted.push_back(permission);
            }
        }
        // Taken after the login and the grants, because the token is empty while logged out and
        // carries a copy of the permissions.
        result.accessToken = SocialNetwork::CurrentAccessToken();
        result.rawResult = "{\"user_id\":" + JsonQuote(profile.me.id) + "}";
    }
    Engine::MainThreadQueue::Post([callback = std::move(callback), result] {
        if (callback) {
            callback(result);
        }
    });
}

} // namespace

void SocialNetwork::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                             LoginCallback callback) {
    LogInWith(permissions, std::move(callback));
}

void SocialNetwork::LogInWithPublishPermissions(const std::vector<std::string>& permissions,
                                                LoginCallback callback) {
    LogInWith(permissions, std::move(callback));
}

SocialNetwork::AccessToken SocialNetwork::CurrentAccessToken() {
    const Profile& profile = S();
    if (!profile.loggedIn) {
        return {};
    }
    return AccessToken{profile.me.id, profile.accessToken, profile.grantedPermissions};
}

void SocialNetwork::Graph(const std::string& path, const std::string& method, const std::string& scoreField,
                          GraphCallback callback) {
    Profile& profile = S();
    GraphResult result;
    // Checked before the request is looked at, so a cancelled or failed POST or DELETE leaves the
    // profile unchanged. As with logins, a cancel goes first and leaves a pending failure for the
    // next request.
    if (profile.cancelNext) {
        profile.cancelNext = false;
        result.cancelled = true;
    } else if (!profile.failNext.empty()) {
        result.error = profile.failNext;
        result.rawResult = "{\"error\":{\"message\":" + JsonQuote(profile.failNext) + "}}";
        profile.failNext.clear();
    } else {
        result = Answer(path, method, scoreField);
    }
    // The result is captured by value; changes to the profile before delivery do not alter it.
    Engine::MainThreadQueue::Post([callback = std::move(callback), result] {
        if (callback) {
            callback(result);
        }
    });
}

void SocialNetwork::SetProfile(Profile profile) {
    S() = std::move(profile);
}

const SocialNetwork::Profile& SocialNetwork::CurrentProfile() {
    // A reference to the live profile: its contents change with later logins, requests and
    // SetProfile.
    return S();
}

void SocialNetwork::Reset() {
    S() = Profile{};
    Started() = Sdk{};
}

} // namespace Platform
