/*
 * Maps the friend id list alone, without calling the document base's AddMappings.
 */
#include "settings/PlayerFriendCollection.h"

namespace DorixServerObjects {

void PlayerFriendCollection::AddMappings() {
    AddMapping({
        {"facebook_friend_ids", &PlayerFriendCollection::facebookFriendIds},
    });
}

} // namespace DorixServerObjects
