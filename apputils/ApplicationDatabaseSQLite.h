#pragma once

#include "apputils/ApplicationDatabase.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace AppUtils::Qml {

// Makes the notification store and the news-state store on the database's
// connection. Destroyed, it releases the stores and then closes the file.
class ApplicationDatabaseSQLite : public ApplicationDatabase {
public:
    // Exceptions of the opening and of the stores pass through.
    static boost::shared_ptr<ApplicationDatabaseSQLite> create(const std::string& path);

    explicit ApplicationDatabaseSQLite(const std::string& path);
    ~ApplicationDatabaseSQLite() override;

    boost::shared_ptr<Notification::Storage> notificationStorage() const override;
    boost::shared_ptr<Feedback::NewsStorage> newsStorage() const override;

private:
    boost::shared_ptr<Notification::Storage> notificationStorage_;
    boost::shared_ptr<Feedback::NewsStorage> newsStorage_;
};

} // namespace AppUtils::Qml
