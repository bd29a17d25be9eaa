/*
 * Maps a reminder's delay in milliseconds and its title and message keys, after the base's own
 * mappings.
 */
#include "settings/PushNotificationInfo.h"

namespace TarvoObjects {

void PushNotificationInfo::AddMappings() {
    ServerObjectDocument::AddMappings();
    AddMapping({
        {"timeInMilliSeconds", &PushNotificationInfo::timeInMilliSeconds},
        {"title", &PushNotificationInfo::title},
        {"message", &PushNotificationInfo::message},
    });
}

} // namespace TarvoObjects
