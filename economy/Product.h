#pragma once

#include "backend/ServerObjectDocument.h"

#include <cstdint>

namespace TarvoObjects {

// A catalogue product as the back end sends it; read-only.
class Product : public Tarvo::ServerObjectDocument {
public:
    class Cost : public Tarvo::ServerObjectBase {
    public:
        std::int32_t value = 0;
        Tarvo::ServerString relatedObjectType;
        // The currency's code.
        Tarvo::ServerString relatedCode;
        Tarvo::ServerString id;

    protected:
        void AddMappings() override;
    };

    // What buying grants.
    class SideEffect : public Tarvo::ServerObjectBase {
    public:
        std::int32_t quantity = 0;
        Tarvo::ServerString relatedObjectType;
        // The granted item's or currency's code.
        Tarvo::ServerString relatedCode;
        Tarvo::ServerString relatedObjectID;

    protected:
        void AddMappings() override;
    };

    // Other ways of unlocking the product than its price.
    class ExtraData : public Tarvo::ServerObjectBase {
    public:
        Tarvo::ServerString costUrl;
        bool costFacebookShare = false;
        bool costFacebookInvite = false;
        bool costFacebookLike = false;
        bool costTwitterFollow = false;
        std::int32_t costChallengeCount = 0;
        std::int32_t costPointCount = 0;
        std::int32_t costStarCount = 0;
        std::int32_t rewardVideoRequirement = 0;
        std::int32_t levelUnlockRequirement = 0;

    protected:
        void AddMappings() override;
    };

    class Descriptions : public Tarvo::ServerObjectBase {
    public:
        Tarvo::ServerString description1;
        Tarvo::ServerString description2;
        Tarvo::ServerString description3;
        Tarvo::ServerString description4;
        Tarvo::ServerString bannerText1;
        Tarvo::ServerString bannerText2;
        Tarvo::ServerString rosetteText1;
        Tarvo::ServerString rosetteText2;

    protected:
        void AddMappings() override;
    };

    // The id the game's code looks products up by.
    Tarvo::ServerString clientID;
    bool requiresStoreReceipt = false;
    bool consumable = false;
    bool active = false;
    Tarvo::ServerString code;
    Tarvo::ServerString name;
    Tarvo::ServerString imageUrl;
    Tarvo::ServerString currencyCode;
    Tarvo::ServerString priceCountry;
    Tarvo::ServerString description;
    Tarvo::ServerString description2;
    Tarvo::ServerString description3;
    // Object id of a ProductCategory.
    Tarvo::ServerString category;
    Tarvo::ServerString subcategory;
    Tarvo::ServerString productType;
    std::int32_t order = 0;
    // The first entry is the price.
    Tarvo::ServerArray<Tarvo::ServerRecord<Cost>> costs;
    Tarvo::ServerArray<Tarvo::ServerRecord<SideEffect>> sideEffects;
    Tarvo::ServerRecord<ExtraData> extraData;
    Tarvo::ServerRecord<Descriptions> descriptions;
    bool showInShop = false;

protected:
    void AddMappings() override;
};

} // namespace TarvoObjects
