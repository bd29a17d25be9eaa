/*
 * Ties the back end's field names to the members of a product and its nested records. Each class
 * registers its own table through AddMapping, so equal names in different tables do not collide.
 * The strings are the contract with the server: a member can be renamed freely, but its key has to
 * stay as the server writes it.
 */
#include "economy/Product.h"

namespace TarvoObjects {

// The base call comes first and keeps the fields that every document shares; without it only the
// product's own would be mapped. The keys mix two spellings, such as "client_id" and
// "currencyCode", and some differ from the member, as "category_id" does from category.
void Product::AddMappings() {
    ServerObjectDocument::AddMappings();
    AddMapping({
        {"client_id", &Product::clientID},
        {"requires_store_receipt", &Product::requiresStoreReceipt},
        {"consumable", &Product::consumable},
        {"active", &Product::active},
        {"code", &Product::code},
        {"name", &Product::name},
        {"image_url", &Product::imageUrl},
        {"currencyCode", &Product::currencyCode},
        {"priceCountry", &Product::priceCountry},
        {"description", &Product::description},
        {"description_2", &Product::description2},
        {"description_3", &Product::description3},
        {"category_id", &Product::category},
        {"sub_category", &Product::subcategory},
        {"product_type", &Product::productType},
        {"order", &Product::order},
        {"costs", &Product::costs},
        {"side_effects", &Product::sideEffects},
        {"extra_data", &Product::extraData},
        {"descriptions", &Product::descriptions},
        {"show_in_shop", &Product::showInShop},
    });
}

// ProductExtensions reads value as the price and related_code as the currency to debit.
void Product::Cost::AddMappings() {
    AddMapping({
        {"value", &Cost::value},
        {"related_object_type", &Cost::relatedObjectType},
        {"related_code", &Cost::relatedCode},
        {"id", &Cost::id},
    });
}

// ProductExtensions matches on related_code and adds up quantity, so these two keys decide what a
// purchase is seen to grant.
void Product::SideEffect::AddMappings() {
    AddMapping({
        {"quantity", &SideEffect::quantity},
        {"related_object_type", &SideEffect::relatedObjectType},
        {"related_code", &SideEffect::relatedCode},
        {"related_object_id", &SideEffect::relatedObjectID},
    });
}

// The last two keys are in camel case, unlike the rest of this table.
void Product::ExtraData::AddMappings() {
    AddMapping({
        {"cost_url", &ExtraData::costUrl},
        {"cost_facebook_share", &ExtraData::costFacebookShare},
        {"cost_facebook_invite", &ExtraData::costFacebookInvite},
        {"cost_facebook_like", &ExtraData::costFacebookLike},
        {"cost_twitter_follow", &ExtraData::costTwitterFollow},
        {"cost_challenge_count", &ExtraData::costChallengeCount},
        {"cost_point_count", &ExtraData::costPointCount},
        {"cost_star_count", &ExtraData::costStarCount},
        {"rewardVideoRequirement", &ExtraData::rewardVideoRequirement},
        {"levelUnlockRequirement", &ExtraData::levelUnlockRequirement},
    });
}

// Numbering starts at "description_1" here, while the product's own table starts at plain
// "description"; "description_2" occurs in both and fills a different member in each.
void Product::Descriptions::AddMappings() {
    AddMapping({
        {"description_1", &Descriptions::description1},
        {"description_2", &Descriptions::description2},
        {"description_3", &Descriptions::description3},
        {"description_4", &Descriptions::description4},
        {"banner_text_1", &Descriptions::bannerText1},
        {"banner_text_2", &Descriptions::bannerText2},
        {"rosette_text_1", &Descriptions::rosetteText1},
        {"rosette_text_2", &Descriptions::rosetteText2},
    });
}

} // namespace TarvoObjects
