/*
 * Holds the data and load timing of one ad and writes the data out as JSON. StartLoading stamps
 * the start, AdLoaded stores the ad with a new id and the end time, and OnApplicationPause in
 * between moves the start forward by the time spent paused.
 */
#include "monetisation/MAXImpressionDataWrapper.h"

#include "backend/JSON.h"
#include "core/Date.h"

#include <openssl/rand.h>

#include <array>
#include <cstdint>
#include <cstdio>

namespace Core::Ads {

void MAXImpressionDataWrapper::StartLoading() {
    m_loading = true;
    m_loadStartTime = Utils::Date::GetEpochTimeMills();
}

void MAXImpressionDataWrapper::AdLoaded(const Platform::MediationSdk::AdInfo& ad) {
    m_impressionData = ad;
    m_adUniqueId = NewGuid();
    m_loading = false;
    m_loadedTime = Utils::Date::GetEpochTimeMills();
}

void MAXImpressionDataWrapper::OnApplicationPause(bool paused) {
    const std::int64_t now = Utils::Date::GetEpochTimeMills();
    if (paused) {
        m_lastPauseTime = now;
    } else if (m_loading && m_lastPauseTime > 0) {
        // Start 1000, pause 3000 and resume 8000 move the start to 6000; an ad loaded at 9000 then
        // counts 3000 ms, not 8000. A resume with no pause seen before it changes nothing.
        m_loadStartTime += now - m_lastPauseTime;
    }
}

std::string MAXImpressionDataWrapper::GetJsonRepresentation() const {
    if (!m_impressionData) {
        return "empty";
    }
    const Platform::MediationSdk::AdInfo& ad = *m_impressionData;
    const JsonTable table{
        {"ad_unit_identifier", ad.adUnitIdentifier},
        {"ad_format", ad.adFormat},
        {"creative_identifier", ad.creativeIdentifier},
        {"network_name", ad.networkName},
        {"network_placement", ad.networkPlacement},
        {"placement", ad.placement},
        {"revenue", ad.revenue},
        {"revenue_precision", ad.revenuePrecision},
        {"country_code", Platform::MediationSdk::GetSdkConfiguration().countryCode},
    };
    // A failed encoding gives an empty string, which differs from the word returned when there is
    // no ad.
    return JSON::JsonEncode(table).value_or("");
}

std::string MAXImpressionDataWrapper::NewGuid() {
    // Not from the game's random source: an impression id must not shift the game's draws.
    std::array<unsigned char, 16> bytes{};
    // RAND_bytes returns 1 on success; otherwise the bytes are built from the clock. Bytes 0 to 7
    // take the clock's eight bytes and 8 to 15 repeat them, and the XOR with i * 37 makes the
    // halves differ: byte 0 is mixed with 0, byte 8 with 296, cut to 0x28.
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        const auto now = static_cast<std::uint64_t>(Utils::Date::GetEpochTimeMills());
        for (size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<unsigned char>((now >> ((i % 8) * 8)) ^ (i * 37u));
        }
    }
    // Puts version 4 in the high half of byte 6 and the variant bits 10 at the top of byte 8: 0xAB
    // becomes 0x4B, and 0xFF becomes 0xBF.
    bytes[6] = (bytes[6] & 0x0Fu) | 0x40u;
    bytes[8] = (bytes[8] & 0x3Fu) | 0x80u;
    // 32 hex digits, 4 hyphens and the terminator snprintf writes; the returned string leaves the
    // terminator out.
    std::array<char, 37> text{};
    std::snprintf(text.data(), text.size(),
                  "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0], bytes[1],
                  bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return std::string(text.data(), 36);
}

} // namespace Core::Ads
