/*
 * Downloads the news feed at intervals and tracks how many stories are unwatched or still only
 * received. update sends the request, the reply is queued to the main thread, and onNewsDownloaded
 * checks it, has it parsed and arms the single-shot timer that calls update again. The constructor
 * arms nothing, so the first update must come from outside. A story's state change reaches
 * storeState, which writes it to the storage, if one is set, and then refreshes the counts.
 */
#include "feedback/NewsCenter.h"

#include "base/NotifyList.h"
#include "base/NotifyListModel.h"
#include "base/RedirectRule.h"
#include "base/SafeSingletonImpl.h"
#include "base/Url.h"
#include "feedback/NewsFragment.h"
#include "feedback/NewsFragmentFilter.h"
#include "feedback/NewsStorage.h"
#include "feedback/UrlParams.h"
#include "lumora/Text.h"
#include "lumora/http/HttpRequestsPool.h"
#include "lumora/http/HttpSimpleRequest.h"
#include "lumora/http/HttpSimpleResponse.h"
#include "lumora/http/HttpUtils.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QTimer>
#include <QUrl>

#include <boost/system/errc.hpp>
#include <nlohmann/json.hpp>

// Instantiates the singleton template here, where SafeSingletonImpl.h is included; the class
// header includes only SafeSingleton.h.
template class Base::SafeSingletonWithArgs<Feedback::NewsCenter>;

namespace Feedback {

NewsCenter::NewsCenter(std::shared_ptr<lumora::http::HttpRequestsPool> pool, QString newsUrl)
    : stories_(std::make_unique<Base::NotifyList>())
    , model_(std::make_unique<Base::NotifyListModel>(stories_.get()))
    , filter_(std::make_unique<NewsFragmentFilter>())
    , pool_(std::move(pool))
    , refetchTimer_(new QTimer(this))
    , newsUrl_(std::move(newsUrl))
{
    // The filter reads the model and the model reads stories_. The members are declared in that
    // order, so destruction runs the other way and none outlives its source.
    filter_->setSourceModel(model_.get());
    filter_->sort(0, Qt::AscendingOrder);
    refetchTimer_->setObjectName(QStringLiteral("refetchTimer"));
    refetchTimer_->setSingleShot(true);
    connect(refetchTimer_, &QTimer::timeout, this, &NewsCenter::update);
}

// Defined here because the unique_ptr members need the complete types, which the header only
// forward-declares.
NewsCenter::~NewsCenter() = default;

QPointer<NewsCenter> NewsCenter::weakInstance()
{
    return QPointer<NewsCenter>(instance());
}

void NewsCenter::setStorage(const boost::shared_ptr<NewsStorage>& storage)
{
    logger_.debug("setStorage");
    storage_ = storage;
}

int NewsCenter::unwatchedCount() const
{
    return unwatchedCount_;
}

int NewsCenter::receivedCount() const
{
    return receivedCount_;
}

// A received story counts in both numbers: one received, two seen and one watched story give 3
// unwatched and 1 received. No signal is sent from here, so callers follow up with emitCounts.
void NewsCenter::recount()
{
    int unwatched = 0;
    int received = 0;
    for (const Base::NotifyList::Item& item : *stories_) {
        const auto* story = qobject_cast<const NewsFragment*>(item.data());
        if (!story)
            continue;
        if (story->state() != NewsFragment::Watched)
            ++unwatched;
        if (story->state() == NewsFragment::Received)
            ++received;
    }
    unwatchedCount_ = unwatched;
    receivedCount_ = received;
}

void NewsCenter::update()
{
    // The address is read once per process.
    static const lumora::http::HttpSimpleRequest feed = [this] {
        lumora::http::HttpSimpleRequest feedRequest;
        feedRequest.method = boost::beast::http::verb::get;
        feedRequest.version = 11;
        feedRequest.url = newsUrl_.toUtf8().toStdString();
        // The download stops as soon as the feed passes its cap.
        feedRequest.maxBodySize = maxFeedSize;
        return feedRequest;
    }();
    if (!pool_) {
        // The failure takes the ordinary reply path, so the timer is still armed and update runs
        // again later.
        onNewsDownloaded(lumora::http::HttpSimpleResponse(make_error_code(boost::system::errc::not_connected)));
        return;
    }
    // Each update follows redirects by a rule of its own: never from https
    // to plain http.
    lumora::http::HttpSimpleRequest request = feed;
    // Shared with the callback, which runs after this method has returned; the text it holds by
    // then is what onNewsDownloaded logs as the reason.
    const auto refusal = std::make_shared<QString>();
    request.redirectCheck = Base::RedirectRule::check(request.url, Base::RedirectRule::transportLimit, refusal);
    // The pool's thread only copies the weak reference; whether the centre
    // lives is asked on the main thread, where it is deleted.
    const QPointer<NewsCenter> self(this);
    pool_->request(request, true, [self, refusal](lumora::http::HttpSimpleResponse&& response) {
        // Once the application object is gone there is no main thread queue to post to, so the
        // reply is dropped.
        QCoreApplication* application = QCoreApplication::instance();
        if (!application)
            return;
        QMetaObject::invokeMethod(
            application,
            [self, refused = *refusal, response = std::move(response)] {
                if (self)
                    self->onNewsDownloaded(response, refused);
            },
            Qt::QueuedConnection);
    });
}

void NewsCenter::onNewsDownloaded(const lumora::http::HttpSimpleResponse& response, const QString& redirectRefusal)
{
    const bool transportOk = !response.error;
    if (transportOk)
        logger_.info("downloaded");
    else if (!redirectRefusal.isEmpty())
        logger_.error("failed to download: ", redirectRefusal.toStdString());
    else
        logger_.error("failed to download");
    // An oversized feed shows up either as the error of a download stopped at the cap or as a
    // complete body above it. Both skip the parser.
    if (response.error == boost::system::errc::message_size || response.body.size() > maxFeedSize) {
        logger_.error("news feed too large: more than ", maxFeedSize, " bytes");
        refetchTimer_->start(failedFeedWaitMs);
        return;
    }
    const nlohmann::json document = lumora::json::parseLogged(response.body);
    // The order of the tests keeps parse from running on a failed transfer or a null document. A
    // good feed is fetched again after 1 hour, any other outcome waits 6 hours.
    const bool good = transportOk && !document.is_null() && parse(document);
    refetchTimer_->start(good ? goodFeedWaitMs : failedFeedWaitMs);
}

void NewsCenter::emitCounts()
{
    emit unwatchedCountChanged();
    emit receivedCountChanged();
}

void NewsCenter::onNewsFragmentStateChanged()
{
    // sender() is set only while a signal is being delivered, so a direct call of this slot does
    // nothing.
    if (auto* story = qobject_cast<NewsFragment*>(sender()))
        storeState(story);
}

void NewsCenter::storeState(NewsFragment* story)
{
    if (storage_) {
        // A storage failure is logged and goes no further, so the counts below still follow the
        // story's new state.
        try {
            storage_->setState(story->id(), story->state());
        } catch (const std::exception& error) {
            logger_.error("cannot store the news state: ", error.what());
        }
    }
    // The counts change with or without a store; seeAll signals them once.
    if (batchingStates_)
        return;
    recount();
    emitCounts();
}

void NewsCenter::open(const QString& url)
{
    // Without the parameters the decorated address is empty, whatever the link.
    if (!UrlParams::instance()) {
        logger_.warning("not opened, no URL parameters: ", lumora::http::RedactTarget(url.toStdString()));
        return;
    }
    // The check runs on the decorated address, since that is the one handed to the browser.
    const QUrl address(UrlParams::addParams(url));
    if (!Base::Url::isWebAddress(address)) {
        logger_.warning(
            "not opened, not a web address: ", lumora::http::RedactTarget(address.toString().toStdString()));
        return;
    }
    QDesktopServices::openUrl(address);
}

void NewsCenter::updateNewsFilter()
{
    filter_->invalidate();
}

void NewsCenter::seeAll()
{
    // A copy: the slots may not change the list, but the loop must not care.
    const QList<Base::NotifyList::Item> items(stories_->begin(), stories_->end());
    bool changed = false;
    // While this is set, storeState returns before counting. With three received stories, three
    // states are stored but the counts are signalled once, after the loop.
    batchingStates_ = true;
    for (const Base::NotifyList::Item& item : items) {
        // Only received stories are touched, so a watched one is not set back to seen.
        auto* story = qobject_cast<NewsFragment*>(item.data());
        // setState emits the story's stateChanged, which stores the state.
        if (story && story->state() == NewsFragment::Received) {
            story->setState(NewsFragment::Seen);
            changed = true;
        }
    }
    batchingStates_ = false;
    // The flag is cleared by now and the recount skipped in storeState is made up here. If no
    // story was received, nothing is signalled.
    if (changed) {
        recount();
        emitCounts();
    }
}

} // namespace Feedback
