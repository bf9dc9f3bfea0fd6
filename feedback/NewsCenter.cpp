#include "feedback/NewsCenter.h"

#include "base/SafeSingletonImpl.h"

template class Base::SafeSingletonWithArgs<Feedback::NewsCenter>;

namespace Feedback {

NewsCenter::NewsCenter(std::shared_ptr<lumora::http::HttpRequestsPool> pool, QString newsUrl)
    : pool_(std::move(pool)), newsUrl_(std::move(newsUrl))
{
}

NewsCenter::~NewsCenter() = default;

void NewsCenter::setCounts(int received, int unwatched)
{
    receivedCount_ = received;
    unwatchedCount_ = unwatched;
    emit countsChanged();
}

void NewsCenter::seeAll()
{
    ++seeAllCalls_;
    logger_.debug("seeAll");
    if (receivedCount_ == 0)
        return;
    receivedCount_ = 0;
    emit countsChanged();
}

void NewsCenter::updateNewsFilter()
{
    ++updateNewsFilterCalls_;
    logger_.debug("updateNewsFilter");
}

void NewsCenter::update()
{
    ++updateCalls_;
    logger_.debug("update");
}

QPointer<NewsCenter> NewsCenter::weakInstance()
{
    return QPointer<NewsCenter>(instance());
}

void NewsCenter::setStorage(const boost::shared_ptr<NewsStorage>& storage)
{
    logger_.debug("setStorage");
    storage_ = storage;
}

} // namespace Feedback
