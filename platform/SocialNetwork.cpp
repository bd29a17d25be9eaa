#include "platform/SocialNetwork.h"

#include "engine/MainThreadQueue.h"

#include <algorithm>
#include <cstdio>

namespace Platform {
namespace {

SocialNetwork::Profile& S() {
    static SocialNetwork::Profile s;
    return s;
}

std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned char>(c));
            out += buffer;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string Entry(const SocialNetwork::Person& person) {
    return "{\"score\":" + std::to_string(person.score) + ",\"user\":{\"name\":" + Quote(person.name) +
           ",\"id\":" + Quote(person.id) + "}}";
}

SocialNetwork::GraphResult Answer(const std::string& path, const std::string& method,
                                  const std::string& score) {
    SocialNetwork::Profile& profile = S();
    SocialNetwork::GraphResult result;
    if (!profile.loggedIn) {
        result.error = "not logged in";
    } else if (method == "GET" && path == std::string(SocialNetwork::APP_ID) + "/scores") {
        std::vector<SocialNetwork::Person> people = profile.friends;
        people.push_back(profile.me);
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
        profile.me.score = std::atoi(score.c_str());
        result.rawResult = "{\"success\":true}";
    } else if (method == "GET" && path.find("/picture?type=") != std::string::npos) {
        const std::string id = path.substr(0, path.find('/'));
        const SocialNetwork::Person* found = id == profile.me.id ? &profile.me : nullptr;
        for (const auto& person : profile.friends) {
            found = person.id == id ? &person : found;
        }
        if (found == nullptr || found->pictureUrl.empty()) {
            result.error = "no picture";
        } else {
            result.rawResult = "{\"data\":{\"url\":" + Quote(found->pictureUrl) + "}}";
        }
    } else {
        result.error = "unknown request";
    }
    if (!result.error.empty()) {
        result.rawResult = "{\"error\":{\"message\":" + Quote(result.error) + "}}";
    }
    return result;
}

} // namespace

bool SocialNetwork::IsLoggedIn() {
    return S().loggedIn;
}

void SocialNetwork::LogIn() {
    S().loggedIn = true;
}

void SocialNetwork::LogOut() {
    S().loggedIn = false;
}

void SocialNetwork::Graph(const std::string& path, const std::string& method, const std::string& scoreField,
                          GraphCallback callback) {
    Profile& profile = S();
    GraphResult result;
    if (profile.cancelNext) {
        profile.cancelNext = false;
        result.cancelled = true;
    } else if (!profile.failNext.empty()) {
        result.error = profile.failNext;
        result.rawResult = "{\"error\":{\"message\":" + Quote(profile.failNext) + "}}";
        profile.failNext.clear();
    } else {
        result = Answer(path, method, scoreField);
    }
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
    return S();
}

void SocialNetwork::Reset() {
    S() = Profile{};
}

} // namespace Platform
