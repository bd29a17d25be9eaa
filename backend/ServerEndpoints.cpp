/*
 * Settles the back-end addresses in layers, each written over the one before: the member defaults,
 * the settings file, then the environment. Load overwrites a field only when a layer supplies a
 * usable value, so a missing file, key or variable leaves the earlier value standing. Base
 * addresses from both the file and the environment pass through ValidBase, whose empty result
 * means refused.
 */
#include "backend/ServerEndpoints.h"

#include "backend/JSON.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/net/Url.h"

#include <cstdlib>

namespace Tarvo {

std::string ServerEndpoints::ValidBase(const std::string& text) {
    if (text.empty() || !Engine::Net::Url::IsSecureOrLoopback(text)) {
        return {};
    }
    // Only scheme, host, port and path: a query or fragment would end up in the middle of every URL.
    if (text.find_first_of("?#") != std::string::npos) {
        return {};
    }
    // A path ending in /api comes back ending in /api/, and one that already has the slash is
    // unchanged. back() needs non-empty text, which the first check ensures.
    return text.back() == '/' ? text : text + "/";
}

ServerEndpoints ServerEndpoints::Load() {
    ServerEndpoints endpoints;
    if (std::optional<std::string> text = Engine::Resources::LoadText(RESOURCE_PATH)) {
        const JsonValue config = JSON::JsonDecode(*text);
        auto read = [&](const char* key, std::string& into, bool isBase) {
            const JsonValue& value = config.Get(key);
            if (!value.IsString()) {
                return;
            }
            const std::string valid = isBase ? ValidBase(value.AsString()) : value.AsString();
            // Only a base address is refused when empty; the other two keys take whatever string
            // the file holds.
            if (valid.empty() && isBase) {
                Engine::Log::Error(std::string("tarvo_server: refused the ") + key +
                                   " address (https or loopback http)");
            } else {
                into = valid;
            }
        };
        read("live", endpoints.live, true);
        read("test", endpoints.test, true);
        read("store_redirect_url", endpoints.storeRedirect, false);
        read("s3_url", endpoints.s3Url, false);
    }
    auto fromEnv = [](const char* name, std::string& into) {
        const char* value = std::getenv(name);
        // A variable set to nothing counts as unset and is skipped without a log line.
        if (value == nullptr || *value == '\0') {
            return;
        }
        const std::string valid = ValidBase(value);
        if (valid.empty()) {
            Engine::Log::Error(std::string(name) +
                               " refused: a back end needs https, or http to 127.0.0.1, ::1 or localhost");
        } else {
            into = valid;
        }
    };
    fromEnv(ENV_LIVE, endpoints.live);
    fromEnv(ENV_TEST, endpoints.test);
    return endpoints;
}

} // namespace Tarvo
