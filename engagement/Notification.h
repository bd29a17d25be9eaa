#pragma once

#include <string>

namespace Core::Notifications {

// One badge: an item marked unseen at a location. In a watch list an empty item stands for every
// badge of the location.
struct Notification {
    std::string location;
    std::string item;

    bool operator==(const Notification&) const = default;
};

} // namespace Core::Notifications
