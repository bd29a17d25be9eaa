/*
 * Keeps one placement's rotation through its ads and answers whether its counters let it show. Ads
 * are added first, then Init checks the saved index against them, restarts the rotation if the
 * list or the day changed, and has the current video cached. Moving on takes two steps: BumpIndex
 * changes and saves the index, UpdateAd makes the ad at that index current. The getters read the
 * current ad and give neutral values without one. Index, list digest, day and show counters live
 * in the save store under the placement's name; the session count and the boot answer last for the
 * object's life.
 */
#include "monetisation/CrossPromotionLocation.h"

#include "backend/JsonList.h"
#include "backend/JsonValue.h"
#include "core/BucketKeyTable.h"
#include "core/Date.h"
#include "core/JsonSerializer.h"
#include "core/SaveDataManager.h"
#include "core/StringExtensions.h"
#include "engine/Time.h"
#include "monetisation/CrossPromotionCache.h"
#include "settings/CrossPromotionLocationExtension.h"

#include <ctime>

namespace Tarvo {
namespace {

using Save = Core::Utils::SaveDataManager;
namespace Keys = SaveKeys::CrossPromotion;

// Day of the year, 1 to 366, in local time.
int DayOfYear() {
    const std::time_t now = static_cast<std::time_t>(Core::Utils::Date::GetEpochTimeSeconds());
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_yday + 1;
}

} // namespace

CrossPromotionLocation::CrossPromotionLocation(InfoPtr info, CrossPromotionCache* cache)
    : m_locationInfo(std::move(info)), m_cache(cache) {
    if (m_locationInfo) {
        m_name = m_locationInfo->name.value_or("");
    }
}

void CrossPromotionLocation::Init() {
    m_index = Save::GetInt(Keys::CROSS_PROMOTION_LOC_INDEX, m_name, 0);
    // The saved index may come from a longer list: 5 saved with 3 ads now starts again at 0. An
    // empty list also gives 0.
    if (m_index >= AdsCount() || m_index < 0) {
        m_index = 0;
    }
    Save::SetInt(Keys::CROSS_PROMOTION_LOC_INDEX, m_name, m_index);

    // The digest covers the ads in order, so a reordered list counts as changed too. On the first
    // run nothing is saved, which also reads as a change.
    const std::string digest = AdListDigest();
    const bool changed = digest != Save::GetString(Keys::CROSS_PROMOTION_LOC_HASH, m_name, "");
    // The day is checked only when the list is unchanged, as a changed list restarts anyway.
    if (changed || (m_locationInfo && m_locationInfo->dailyReset && IsNewDay())) {
        Save::SetString(Keys::CROSS_PROMOTION_LOC_HASH, m_name, digest);
        m_index = 0;
        Save::SetInt(Keys::CROSS_PROMOTION_LOC_INDEX, m_name, m_index);
    }

    // An ad that is already current stays when a new list arrives; UpdateAd is what replaces it.
    if (!m_currentAd && m_index < AdsCount()) {
        m_currentAd = m_ads[static_cast<std::size_t>(m_index)];
    }
    if (m_currentAd && m_cache != nullptr) {
        m_cache->CacheVideo(m_currentAd->videoUrl.value_or(""));
    }
}

// Stores today's number as it answers, so a second call on the same day gives false. With nothing
// saved (-1) the day is recorded without counting as new; 41 saved and 42 today gives true.
bool CrossPromotionLocation::IsNewDay() {
    const int today = DayOfYear();
    const int saved = Save::GetInt(Keys::CROSS_PROMOTION_LOC_DAY, m_name, -1);
    if (saved == today) {
        return false;
    }
    Save::SetInt(Keys::CROSS_PROMOTION_LOC_DAY, m_name, today);
    return saved != -1;
}

std::string CrossPromotionLocation::AdListDigest() const {
    JsonList list;
    for (const AdPtr& ad : m_ads) {
        // A missing ad is pushed as an empty value, so it still holds its position in the digest.
        list.Push(ad ? JsonValue(ad->GenerateHashTable(false)) : JsonValue());
    }
    const std::optional<std::string> text =
        OVCore::Utils::JsonSerializer::JsonEncode(JsonValue(std::move(list)), false);
    return Core::Utils::StringExtensions::CalculateMD5Hash(text.value_or(""));
}

bool CrossPromotionLocation::CanShow() const {
    return AdsCount() > 0 && ShowAds();
}

bool CrossPromotionLocation::CanShow_TimeBefore() const {
    // Seconds since startup are turned into milliseconds to match the parameter: at 12.5 seconds,
    // 12500 passes a limit of 12000.
    return Engine::Time::RealtimeSinceStartup() * 1000.0 > GetIntParam(EXTRAPARAM_TIMEBEFORE);
}

// Counts refused boots up to a threshold, then agrees and starts over. With bootsBeforeFirst 2 and
// bootsBetween 1, boots 1 and 2 are refused, boot 3 shows, boot 4 is refused and boot 5 shows. The
// first show sets a saved flag that switches from one threshold to the other.
bool CrossPromotionLocation::CanShow_BootsBetween() {
    if (m_bootsBetweenAnswer) {
        return *m_bootsBetweenAnswer;
    }
    int counter = Save::GetInt(Keys::INTERSTITIAL_BOOT_COUNTER, m_name, 0);
    bool answer = false;
    if (Save::GetBool(Keys::INTERSTITIAL_BOOT_FIRST, m_name, false)) {
        if (counter < GetIntParam(EXTRAPARAM_BOOTSBETWEEN)) {
            ++counter;
        } else {
            answer = true;
            counter = 0;
        }
    } else if (counter < GetIntParam(EXTRAPARAM_BOOTSBEFOREFIRST)) {
        ++counter;
    } else {
        Save::SetBool(Keys::INTERSTITIAL_BOOT_FIRST, m_name, true);
        answer = true;
        counter = 0;
    }
    Save::SetInt(Keys::INTERSTITIAL_BOOT_COUNTER, m_name, counter);
    m_bootsBetweenAnswer = answer;
    return answer;
}

// Agreeing resets the saved counter, so ask when a show is really about to follow. With adsBetween
// 3, a counter of 2 is refused, while 3 agrees and goes back to 0. The session minimum applies
// only after the first show.
bool CrossPromotionLocation::CanShow_AdsBetween() {
    const int counter = Save::GetInt(Keys::BANNER_COUNTER, m_name, 0);
    if (Save::GetBool(Keys::BANNER_FIRST, m_name, false)) {
        if (counter < GetIntParam(EXTRAPARAM_ADSBETWEEN) ||
            m_adsThisSession < GetIntParam(EXTRAPARAM_MINIMUNADSBEFOREPERSESSION)) {
            return false;
        }
    } else {
        if (counter < GetIntParam(EXTRAPARAM_ADSBEFOREFIRST)) {
            return false;
        }
        Save::SetBool(Keys::BANNER_FIRST, m_name, true);
    }
    Save::SetInt(Keys::BANNER_COUNTER, m_name, 0);
    return true;
}

void CrossPromotionLocation::IncreaseAdsBetweenCounter() {
    Save::SetInt(Keys::BANNER_COUNTER, m_name, Save::GetInt(Keys::BANNER_COUNTER, m_name, 0) + 1);
    ++m_adsThisSession;
}

// Wraps at the end, so with 3 ads index 2 goes to 0. The current ad does not change until
// UpdateAd.
void CrossPromotionLocation::BumpIndex() {
    ++m_index;
    if (m_index >= AdsCount()) {
        m_index = 0;
    }
    Save::SetInt(Keys::CROSS_PROMOTION_LOC_INDEX, m_name, m_index);
}

void CrossPromotionLocation::UpdateAd() {
    // With an index outside the list, such as after the ads were cleared, the previous ad stays
    // current.
    if (m_index >= 0 && m_index < AdsCount()) {
        m_currentAd = m_ads[static_cast<std::size_t>(m_index)];
    }
}

void CrossPromotionLocation::CacheNext() {
    if (AdsCount() == 0 || m_cache == nullptr) {
        return;
    }
    // The modulo wraps from the last ad to the first, and a single ad is its own successor. The
    // check above keeps the divisor from being zero.
    const AdPtr& next = m_ads[static_cast<std::size_t>((m_index + 1) % AdsCount())];
    if (next) {
        m_cache->CacheVideo(next->videoUrl.value_or(""));
    }
}

bool CrossPromotionLocation::IsEmptyAd() const {
    return m_currentAd && m_currentAd->status.value_or("") == EMPTY_STATUS;
}

int CrossPromotionLocation::GetLoopCount() const {
    return m_currentAd ? m_currentAd->loopCount : 0;
}

std::int64_t CrossPromotionLocation::GetTimer() const {
    return m_currentAd ? m_currentAd->timer : 0;
}

std::string CrossPromotionLocation::GetActionUrl() const {
    return m_currentAd ? m_currentAd->actionUrl.value_or("") : std::string();
}

std::optional<std::filesystem::path> CrossPromotionLocation::GetVideoPath() const {
    const std::string url = m_currentAd ? m_currentAd->videoUrl.value_or("") : std::string();
    if (url.empty() || m_cache == nullptr) {
        return std::nullopt;
    }
    return m_cache->GetCachedVideo(url);
}

std::optional<std::string> CrossPromotionLocation::GetImage() const {
    const std::string path = m_currentAd ? m_currentAd->backupImageUrl.value_or("") : std::string();
    if (path.empty()) {
        return std::nullopt;
    }
    // Joined without a separator, so the slash has to come from the host, as in the default, or
    // from the path.
    return s_imageHost + path;
}

// Falls back to 0, which makes an unset threshold count as already reached.
int CrossPromotionLocation::GetIntParam(std::string_view param) const {
    return m_locationInfo
               ? TarvoObjects::CrossPromotionLocationExtension::GetIntParam(*m_locationInfo, param, 0)
               : 0;
}

} // namespace Tarvo
