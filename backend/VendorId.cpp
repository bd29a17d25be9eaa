#include "backend/VendorId.h"

#include "core/Date.h"
#include "core/SaveDataManager.h"
#include "core/StringExtensions.h"
#include "engine/Random.h"

#include <sstream>

namespace Core::Utils {

std::string VendorId::get() {
    std::string stored = SaveDataManager::GetString(VENDOR_ID_KEY, "");
    if (!stored.empty()) {
        return stored;
    }
    // The desktop offers no device identifier the game may read, so every install takes the
    // "n/a" branch: a random value, kept from then on.
    std::ostringstream fraction;
    fraction << Engine::Random::Value();
    const std::string value =
        std::string(PREFIX) +
        StringExtensions::CalculateMD5Hash(std::to_string(Date::GetEpochTimeMills()) + fraction.str());
    SaveDataManager::SetString(VENDOR_ID_KEY, value);
    return value;
}

} // namespace Core::Utils
