#pragma once

namespace Notification {

// The notification store as the notification centre sees it.
class Storage {
public:
    virtual ~Storage() = default;
};

} // namespace Notification
