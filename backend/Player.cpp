/*
 * Binds the JSON keys of the player document and its attribution records to their C++ fields, and
 * searches those records by campaign hash. Each table entry pairs a wire key with a member, so a
 * field can be renamed as long as its key stays the same.
 */
#include "backend/Player.h"

namespace TarvoObjects {

void Player::Acquisition::AddMappings() {
    AddMapping({
        {"status", &Acquisition::status},
        {"source", &Acquisition::source},
        {"source_hash", &Acquisition::sourceHash},
        {"campaign", &Acquisition::campaign},
        {"campaign_hash", &Acquisition::campaignHash},
    });
}

void Player::AddMappings() {
    // Keeps the base document's mappings, which this override would otherwise replace.
    ServerObjectDocument::AddMappings();
    AddMapping({
        {"country", &Player::country},
        {"gamecenter_id", &Player::gameCenterId},
        {"email_invalid", &Player::emailInvalid},
        {"date_of_birth", &Player::dateOfBirth},
        {"gender", &Player::gender},
        {"facebook_auth_last_checked", &Player::facebookAuthLastChecked},
        {"push_notification_token", &Player::pushNotificationToken},
        {"status", &Player::status},
        {"last_active", &Player::lastActive},
        {"email", &Player::email},
        {"kms_id", &Player::kmsId},
        {"facebook_connected", &Player::facebookConnected},
        {"facebook_auth_code", &Player::facebookAuthCode},
        {"facebook_id", &Player::facebookId},
        {"player_type", &Player::playerType},
        {"acquisition", &Player::acquisition},
        {"record_analytics", &Player::recordAnalytics},
        {"advertising_id", &Player::advertisingID},
        {"vendor_id", &Player::vendorID},
    });
}

// Walks the list in order and returns the first match, so later records with the same hash are not
// reached. An unset list, or one without a match, gives null; empty entries are skipped before
// their hash is read.
std::shared_ptr<Player::Acquisition>
PlayerExtensions::GetAcquisitionWithCampaignHash(const Player& player, const std::string& campaignHash) {
    if (!player.acquisition) {
        return nullptr;
    }
    for (const auto& entry : *player.acquisition) {
        if (entry && entry->campaignHash == campaignHash) {
            return entry;
        }
    }
    return nullptr;
}

} // namespace TarvoObjects
