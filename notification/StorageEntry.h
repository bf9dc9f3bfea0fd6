#pragma once

#include <boost/optional/optional.hpp>
#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <string>

namespace Notification {

// One stored notification as it crosses the storage interface.
struct StorageEntry {
    boost::optional<boost::uuids::uuid> id;
    std::string title;       // UTF-8
    std::string description; // UTF-8
    int type = 0;            // a Notification::Type value
    std::int64_t timestamp = 0; // seconds since the epoch
};

} // namespace Notification
