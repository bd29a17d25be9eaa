/*
 * Holds the player document as typed fields, with its attribution records nested inside, and
 * helpers that look into those records. The AddMappings overrides tie the fields to JSON keys;
 * PlayerHandler keeps the latest document and compares new device values with it.
 */
#pragma once

#include "backend/ServerObjectDocument.h"

#include <cstdint>

namespace TarvoObjects {

// The back end's player document ("player").
class Player : public Tarvo::ServerObjectDocument {
public:
    // One attribution record.
    class Acquisition : public Tarvo::ServerObjectBase {
    public:
        Tarvo::ServerString status;
        Tarvo::ServerString source;
        Tarvo::ServerString sourceHash;
        Tarvo::ServerString campaign;
        Tarvo::ServerString campaignHash;

    protected:
        void AddMappings() override;
    };

    Tarvo::ServerString country;
    Tarvo::ServerString gameCenterId;
    Tarvo::ServerString emailInvalid;
    // Being a plain number, it reads 0 until filled, so 0 alone does not tell an absent date from
    // a sent zero.
    std::int32_t dateOfBirth = 0;
    Tarvo::ServerString gender;
    std::int64_t facebookAuthLastChecked = 0;
    Tarvo::ServerString pushNotificationToken;
    Tarvo::ServerString status;
    std::int64_t lastActive = 0;
    Tarvo::ServerString email;
    Tarvo::ServerString kmsId;
    bool facebookConnected = false;
    Tarvo::ServerString facebookAuthCode;
    Tarvo::ServerString facebookId;
    Tarvo::ServerString playerType;
    Tarvo::ServerArray<Tarvo::ServerRecord<Acquisition>> acquisition;
    bool recordAnalytics = false;
    // PlayerHandler compares this with the MD5 hash of the upper-cased device identifier, not with
    // the identifier itself.
    Tarvo::ServerString advertisingID;
    Tarvo::ServerString vendorID;

protected:
    void AddMappings() override;
};

class PlayerExtensions {
public:
    static std::shared_ptr<Player::Acquisition>
    GetAcquisitionWithCampaignHash(const Player& player, const std::string& campaignHash);
    // Returns null for every player, so callers must handle having no result.
    static std::shared_ptr<Player::Acquisition> GetOrganicAcquisition(const Player&) { return nullptr; }
};

} // namespace TarvoObjects
