/*
 * Answers the request that turns a social account id into the player who owns it. Link fills
 * m_owners; the route registered in the constructor looks the id up there, then asks the back end
 * for that player's creation key. m_mutex guards the map between the two.
 */
#include "tests/support/loopback/LoopbackFacebook.h"

namespace TestSupport {

LoopbackFacebook::LoopbackFacebook(LoopbackBackend& backend) : m_backend(backend) {
    backend.AddRoute(
        "users/facebook-authenticate",
        [this](const LoopbackBackend::Received& received) -> std::optional<LoopbackBackend::Reply> {
            if (received.method != "POST") {
                return std::nullopt;
            }
            // The id may come in the arguments or in the payload; the arguments win when they
            // contain the key.
            const JsonValue& id = received.args.Contains("facebook_id") ? received.args.Get("facebook_id")
                                                                        : received.payload.Get("facebook_id");
            std::string owner;
            {
                std::lock_guard lock(m_mutex);
                auto it = m_owners.find(id.AsString(""));
                owner = it == m_owners.end() ? "" : it->second;
            }
            // The lock has been released by now, so m_mutex is not held during this call. An
            // unlinked id leaves owner empty and is refused below, as is an owner without a key.
            const std::optional<std::string> key = m_backend.CreationKeyOf(owner);
            if (owner.empty() || !key) {
                return LoopbackBackend::Reply{
                    200,
                    LoopbackBackend::Envelope(401, "no player for this account", JsonTable(), std::nullopt)};
            }
            const JsonTable document{{"object_type", "player"}, {"object_id", owner}};
            const JsonTable resources{{"hits", JsonTable{{owner, document}}},
                                      {"order", JsonList{JsonValue(owner)}},
                                      {"creation_key", *key}};
            return LoopbackBackend::Reply{200, LoopbackBackend::Success(resources)};
        });
}

void LoopbackFacebook::Link(const std::string& facebookId, const std::string& playerId) {
    std::lock_guard lock(m_mutex);
    m_owners[facebookId] = playerId;
}

} // namespace TestSupport
