#pragma once

#include "base/ApplicationDatabase.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace Notification {
class Storage;
}
namespace Feedback {
class NewsStorage;
}

namespace AppUtils::Qml {

// The application database with the feature stores the application reaches through it.
class ApplicationDatabase : public Base::ApplicationDatabase {
public:
    explicit ApplicationDatabase(const std::string& path);
    ~ApplicationDatabase() override;

    virtual boost::shared_ptr<Notification::Storage> notificationStorage() const = 0;
    // Empty here; the SQLite database returns its news-state store.
    virtual boost::shared_ptr<Feedback::NewsStorage> newsStorage() const;
};

} // namespace AppUtils::Qml
