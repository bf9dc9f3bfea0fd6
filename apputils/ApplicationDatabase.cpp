/*
 * Passes the path on to the base database and, unless overridden, answers a request for the news
 * store with an empty pointer.
 */
#include "apputils/ApplicationDatabase.h"

#include "feedback/NewsStorage.h"

namespace AppUtils::Qml {

ApplicationDatabase::ApplicationDatabase(const std::string& path) : Base::ApplicationDatabase(path) {}

ApplicationDatabase::~ApplicationDatabase() = default;

boost::shared_ptr<Feedback::NewsStorage> ApplicationDatabase::newsStorage() const
{
    return {};
}

} // namespace AppUtils::Qml
