/*
 * Turns the game's social calls into graph requests and hands the answers to plain callbacks. Each
 * query method builds a path, sends it through Platform::SocialNetwork::Graph and captures its
 * callbacks by value, because the answer comes after the method has returned. The answers that are
 * looked at pass through HasError first, and the score and request queries then give out the raw
 * JSON text, which for scores FBLeaderboardData::Decode can turn into entries. Ids that become
 * part of a path are checked by IsGraphId or IsAppRequestId beforehand. Sharing and invites do not
 * use the graph at all.
 */
#include "engagement/FacebookHelper.h"

#include "backend/JSON.h"
#include "backend/JsonList.h"
#include "core/NativeShare.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "platform/SocialNetwork.h"

#include <cctype>
#include <regex>

namespace Core::Facebook {
namespace {

// A request can be answered and still have failed: the graph then sends a JSON object with an
// "error" member. So {"error": {...}} counts as a failure even with an empty error text, while
// {"data": []} passes.
bool HasError(const Platform::SocialNetwork::GraphResult& result) {
    if (!result.error.empty() || result.cancelled) {
        return true;
    }
    const JsonValue decoded = JSON::JsonDecode(result.rawResult);
    return decoded.Find("error") != nullptr;
}

} // namespace

// Only a missing or non-list "data" gives nullopt; {"data": []} gives a result with no entries, so
// callers can tell an empty board from an unreadable answer. A score that cannot be read becomes 0
// and a name or id becomes empty text, and the entry is still kept.
std::optional<FBLeaderboardData> FBLeaderboardData::Decode(const std::string& text) {
    bool ok = false;
    const JsonValue decoded = JSON::JsonDecode(text, ok);
    const JsonList* list = ok ? decoded.Get("data").AsList() : nullptr;
    if (list == nullptr) {
        return std::nullopt;
    }
    FBLeaderboardData result;
    for (size_t i = 0; i < list->Size(); ++i) {
        const JsonValue& entry = (*list)[i];
        Data data;
        data.score = entry.Get("score").AsInt(0);
        data.user.name = entry.Get("user").Get("name").AsString("");
        data.user.id = entry.Get("user").Get("id").AsString("");
        result.data.push_back(std::move(data));
    }
    return result;
}

bool FacebookHelper::IsLoggedIn() {
    return Platform::SocialNetwork::IsLoggedIn();
}

bool FacebookHelper::IsInitialized() {
    return Platform::SocialNetwork::IsInitialized();
}

bool FacebookHelper::IsGraphId(const std::string& id) {
    // The cast matters: std::isdigit is undefined for negative values, which a plain char can hold
    // for non-ASCII bytes. Empty text is refused explicitly because all_of is true for an empty
    // range.
    return !id.empty() && id.size() <= 32 && std::all_of(id.begin(), id.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

// Accepts "123" and "123_456", refuses "123_", "_5", "1_2_3" and empty text. The length is tested
// first, so the pattern never runs on text longer than 64 characters.
bool FacebookHelper::IsAppRequestId(const std::string& id) {
    static const std::regex PATTERN("^[0-9]+(_[0-9]+)?$");
    return id.size() <= 64 && std::regex_match(id, PATTERN);
}

// At most one of the two callbacks runs, and either may be empty.
void FacebookHelper::GetLeaderboard(std::function<void(const std::string&)> gotLeaderboard,
                                    std::function<void()> error) {
    Platform::SocialNetwork::Graph(
        std::string(Platform::SocialNetwork::APP_ID) + "/scores", "GET", "",
        [gotLeaderboard, error](const Platform::SocialNetwork::GraphResult& result) {
            if (HasError(result)) {
                if (error) {
                    error();
                }
            } else if (gotLeaderboard) {
                gotLeaderboard(result.rawResult);
            }
        });
}

void FacebookHelper::GetMyLeaderboardScore(std::function<void(const std::string&)> gotScore,
                                           std::function<void()> error) {
    Platform::SocialNetwork::Graph("me/scores", "GET", "",
                                   [gotScore, error](const Platform::SocialNetwork::GraphResult& result) {
                                       if (HasError(result)) {
                                           if (error) {
                                               error();
                                           }
                                       } else if (gotScore) {
                                           gotScore(result.rawResult);
                                       }
                                   });
}

// The score travels as decimal text, so 250 is sent as "250".
void FacebookHelper::PostLeaderboardScore(int score, std::function<void()> success) {
    Platform::SocialNetwork::Graph("/me/scores", "POST", std::to_string(score),
                                   [success](const Platform::SocialNetwork::GraphResult& result) {
                                       if (!HasError(result) && success) {
                                           success();
                                       }
                                   });
}

void FacebookHelper::GetAppRequests(std::function<void(const std::string&)> success,
                                    std::function<void()> error) {
    Platform::SocialNetwork::Graph("me/apprequests", "GET", "",
                                   [success, error](const Platform::SocialNetwork::GraphResult& result) {
                                       if (HasError(result)) {
                                           if (error) {
                                               error();
                                           }
                                       } else if (success) {
                                           success(result.rawResult);
                                       }
                                   });
}

// Sends one request per accepted id, with no callback, so the caller does not learn whether a
// deletion succeeded.
void FacebookHelper::DeleteAppRequests(const std::vector<std::string>& ids) {
    for (const std::string& id : ids) {
        if (IsAppRequestId(id)) {
            Platform::SocialNetwork::Graph(id, "DELETE", "", nullptr);
        }
    }
}

// The callback runs only with a non-empty address. A refused id, a failed request or an answer
// without an address ends silently, so a caller must not wait for it.
void FacebookHelper::RequestProfilePictureUrl(const std::string& id,
                                              std::function<void(const std::string& url)> callback) {
    // The id is the network's text and becomes part of a path: digits only.
    if (!IsGraphId(id)) {
        return;
    }
    // redirect=false makes the graph answer with JSON holding the address instead of redirecting
    // to the image itself. For id "123" the path is "123/picture?type=normal&redirect=false".
    Platform::SocialNetwork::Graph(id + "/picture?type=normal&redirect=false", "GET", "",
                                   [callback](const Platform::SocialNetwork::GraphResult& result) {
                                       if (HasError(result) || !callback) {
                                           return;
                                       }
                                       const JsonValue decoded = JSON::JsonDecode(result.rawResult);
                                       const std::string url = decoded.Get("data").Get("url").AsString("");
                                       if (!url.empty()) {
                                           callback(url);
                                       }
                                   });
}

void FacebookHelper::SendAppInvite(const std::string&, const std::string&,
                                   std::function<void(bool)> callback) {
    Engine::MainThreadQueue::Post([callback = std::move(callback)] {
        if (callback) {
            callback(false);
        }
    });
}

void FacebookHelper::ShareLink(const std::string& contentURL, const std::string&,
                               std::function<void(bool)> callback) {
    if (contentURL.empty()) {
        Engine::Log::Error("share: no link to share");
        // Posted rather than called directly, so the caller hears the failure after ShareLink has
        // returned, as with a real share. The callback is moved away here, so the return below
        // must stay.
        Engine::MainThreadQueue::Post([callback = std::move(callback)] {
            if (callback) {
                callback(false);
            }
        });
        return;
    }
    // The wrapper lets callers pass an empty callback.
    Core::Utils::NativeShare::PostUrl(contentURL, "", [callback = std::move(callback)](bool shared) {
        if (callback) {
            callback(shared);
        }
    });
}

} // namespace Core::Facebook
