#include "feedback/Advertisement.h"

#include "base/CaughtException.h"
#include "base/Logger.h"
#include "base/Platform.h"
#include "base/RedirectRule.h"
#include "base/SafeSingletonImpl.h"
#include "base/TestHook.h"
#include "base/qml/OutsidePictureReader.h"
#include "feedback/FeedbackChannel.h"
#include "feedback/RunLogger.h"
#include "lumora/Text.h"
#include "lumora/Uri.h"
#include "lumora/advertisement/Fetch.h"
#include "lumora/advertisement/Instance.h"
#include "lumora/advertisement/Provider.h"
#include "lumora/http/HttpApplicationContext.h"
#include "lumora/http/HttpCategory.h"
#include "lumora/http/HttpConnectionSettings.h"
#include "lumora/http/HttpRequest.h"
#include "lumora/http/HttpUtils.h"
#include "lumora/http/TransportErrors.h"
#include "picture/PictureDecoder.h"

#include <QFutureWatcher>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QMetaObject>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <boost/exception/diagnostic_information.hpp>
#include <boost/thread/exceptions.hpp>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

template class Base::SafeSingletonWithArgs<Feedback::Advertisement>;

namespace Feedback {

static_assert(Advertisement::maxBannerSide == Base::Qml::OutsidePictureReader::maxSide,
    "banners keep the feed pictures' side limit");

// Shared with the fetch thread: the thread posts the result to the service
// only while it holds the lock and the address is still set, and the
// destructor clears the address under the lock.
struct Advertisement::Handover {
    std::mutex mutex;
    std::condition_variable finished;
    Advertisement* service = nullptr;
    bool fetching = false;
};

namespace {

using Logger = Base::Logger<FeedbackChannel, Advertisement>;
using Instance = boost::shared_ptr<lumora::advertisement::instance>;

Base::TestHook<const std::string&> bannerHook;

// The result of one banner download.
struct InternalAd {
    quint64 request = 0; // the request's number
    bool throttled = false;
    bool valid = false;
    Instance instance;
    std::shared_ptr<std::vector<char>> banner;
    // The banner decoded at its drawn size; null for bytes that do not
    // decode, none when the decode ended for a passing reason.
    std::optional<QImage> picture;
};

// The fetch thread works in OpenSSL and the log, which the process tears down
// as it exits; the service waits this long for a running fetch.
constexpr std::chrono::seconds fetchEndWait{3};

// A stalled or trickling banner server must not hold the thread pool, which
// the application waits for at exit: the whole download is bounded, not each
// read.
std::shared_ptr<lumora::http::HttpConnectionSettings> bannerSettings(
    const lumora::http::HttpApplicationContext& context, std::chrono::milliseconds timeLimit)
{
    auto settings = lumora::advertisement::boundedSettings(context, Advertisement::maxBannerSize);
    settings->totalTimeout = timeLimit;
    return settings;
}

// Why a banner download failed, for its one "Banner not loaded" line.
std::string bannerFailure(const lumora::http::HttpRequest& request, const QString& refusal, bool timeLimitPassed,
    std::chrono::milliseconds timeLimit)
{
    if (!refusal.isEmpty())
        return refusal.toStdString();
    const boost::system::error_code& error = request.error();
    // A proxy's refusal of the tunnel is no answer of the banner's server.
    const auto response = request.response();
    if (const auto answer = lumora::http::ProxyRefusal(response))
        return "proxy " + response.proxy + " refused the tunnel: " + std::to_string(answer->value()) + " "
            + answer->message();
    if (error == lumora::http::transport_error::timed_out && timeLimitPassed)
        return "not complete after " + std::to_string(timeLimit.count()) + " ms";
    // The transport follows only http and https; it stops at any other target.
    if (lumora::http::IsHttpRedirect(error) && error.category() == lumora::http::detail::get_http_category())
        return "redirect to " + lumora::http::RedactTarget(lumora::http::GetLocation(request.responseHeaders()))
            + " refused";
    if (error.category() == lumora::http::detail::get_http_category())
        return "server replied " + std::to_string(error.value()) + " " + error.message();
    return error.message();
}

// Runs on a pool thread with its own copy of the context. A download
// cancelled with the service fails without a line: nothing is shown.
InternalAd downloadBanner(lumora::http::HttpApplicationContext context, Instance instance,
    std::chrono::milliseconds timeLimit, std::shared_ptr<lumora::http::RequestCancel> cancel)
{
    InternalAd result;
    result.instance = instance;
    try {
        const std::string& url = instance->bannerUrl();
        if (url.empty())
            return result;
        if (!lumora::uri::isWebAddress(url)) {
            Logger().warning("Banner not loaded: not an http or https address: ", lumora::http::RedactTarget(url));
            return result;
        }
        lumora::http::HttpRequest request(
            bannerSettings(context, timeLimit), context.headers(), context.cookieStorage());
        const auto refusal = std::make_shared<QString>();
        // Banners follow redirects as the other feed pictures do.
        request.setRedirectCheck(Base::RedirectRule::check(url, Advertisement::maxBannerRedirects, refusal));
        request.setCancel(cancel);
        const auto started = std::chrono::steady_clock::now();
        if (!request.perform(url, lumora::http::CookieMap(), lumora::http::HeaderList(), false)) {
            if (cancel->cancelled())
                return result;
            const bool timeLimitPassed = std::chrono::steady_clock::now() - started >= timeLimit;
            Logger().warning("Banner not loaded: ", bannerFailure(request, *refusal, timeLimitPassed, timeLimit));
            return result;
        }
        result.banner = std::make_shared<std::vector<char>>(request.body().begin(), request.body().end());
        result.valid = true;
    } catch (...) {
        Logger().warning("Banner not loaded: ",
            lumora::boundedForLog(
                boost::current_exception_diagnostic_information(false), lumora::http::maxRedactedLength));
    }
    return result;
}

// In the picture decoder's processes, under the header rules as for a
// dropped file, the banners' budget and time limit; no larger than the box
// it is drawn in. Null for bytes that do not decode, for a share above the
// budget (fixed, and counted from the bytes) and for a size the feed
// pictures' rule refuses (none told, or beyond the side limit). None when
// the decode ended without an answer about the bytes: past its time limit,
// cancelled, or the decoder's process failed or ended.
std::optional<QImage> decodeBanner(Picture::PictureDecoder& decoder, const std::vector<char>& bytes,
    const QSize& box, const std::string& url, std::chrono::milliseconds timeLimit)
{
    Picture::DecodeRequest request;
    request.bytes = QByteArray(bytes.data(), static_cast<int>(bytes.size()));
    request.name = QString::fromStdString(lumora::http::RedactUrl(url));
    request.target = box;
    request.describe = true;
    request.timeLimit = timeLimit;
    Picture::DecodeCancel cancel; // the decoder's stop() ends it
    const Picture::DecodeResult result = decoder.decode(
        request,
        [](uint64_t share, Picture::PictureDecoder::Grant grant) {
            if (share <= Advertisement::bannerDecodeBudget)
                grant(nullptr);
        },
        cancel);
    const QString sizeRefusal = Base::Qml::OutsidePictureReader::sizeRefusal(result.size, request.name);
    if (result.outcome == Picture::DecodeResult::Outcome::Decoded && !result.frames.isEmpty() && sizeRefusal.isEmpty())
        return result.frames.first();
    QString failure = Base::Qml::OutsidePictureReader::failure(result, request.name);
    const bool overBudget = result.outcome == Picture::DecodeResult::Outcome::Cancelled
        && result.share > Advertisement::bannerDecodeBudget;
    if (overBudget)
        failure = QStringLiteral("needs more than the banners' %1 MB to decode: %2")
                      .arg(Advertisement::bannerDecodeBudget >> 20)
                      .arg(request.name);
    if (result.outcome == Picture::DecodeResult::Outcome::Decoded)
        failure = sizeRefusal;
    if (!failure.isEmpty())
        Logger().warning("Banner not decoded: ", failure.toStdString());
    switch (result.outcome) {
    case Picture::DecodeResult::Outcome::Decoded:
    case Picture::DecodeResult::Outcome::Undecodable:
    case Picture::DecodeResult::Outcome::Refused:
        return QImage();
    case Picture::DecodeResult::Outcome::Cancelled:
        if (overBudget)
            return QImage();
        break;
    case Picture::DecodeResult::Outcome::Failed:
        break;
    }
    return std::nullopt;
}

Ad makeAd(const lumora::advertisement::instance& instance, const QPixmap& banner)
{
    Ad ad;
    ad.valid = true;
    ad.id = QString::fromStdString(instance.id());
    ad.url = QString::fromStdString(instance.url());
    ad.text = QString::fromStdWString(instance.textWide());
    ad.banner = banner;
    return ad;
}

} // namespace

Advertisement::Advertisement(lumora::http::HttpApplicationContext* context, const QString& applicationName,
    const QString& applicationVersion, const QString& feedUrl)
    : context_(context),
      applicationName_(applicationName),
      applicationVersion_(applicationVersion),
      feedUrl_(feedUrl),
      clock_([] { return QDateTime::currentDateTime(); }),
      bannerDecoder_(std::make_shared<Picture::PictureDecoder>(1)),
      downloads_(std::make_shared<lumora::http::RequestCancel>()),
      handover_(std::make_shared<Handover>())
{
    handover_->service = this;
    startFetch();
}

Advertisement::~Advertisement()
{
    downloads_->cancel();
    bannerDecoder_->stop();
    std::unique_lock<std::mutex> lock(handover_->mutex);
    handover_->service = nullptr;
    handover_->finished.wait_for(lock, fetchEndWait, [this] { return !handover_->fetching; });
}

void Advertisement::startFetch()
{
    if (!context_) {
        Logger().warning("No HTTP context: the advertisement feed is not fetched");
        return;
    }
    const QStringList locale = QLocale::system().name().split(QLatin1Char('_'));
    const QString language = locale.value(0);
    const QString country = locale.value(1);

    // The feed decides the banners and where a click goes: a redirect may
    // not leave https.
    const std::string url = feedUrl_.toStdString();
    const auto refusal = std::make_shared<QString>();
    auto redirectCheck = Base::RedirectRule::check(url, Base::RedirectRule::transportLimit, refusal);

    std::shared_ptr<Handover> handover = handover_;
    lumora::advertisement::Callback callback = [handover, refusal](lumora::advertisement::provider::State state,
                                                   boost::shared_ptr<lumora::advertisement::provider> provider) {
        if (state == lumora::advertisement::provider::DownloadFailed && !refusal->isEmpty())
            Logger().warning("The advertisement feed was not loaded: ", refusal->toStdString());
        std::lock_guard<std::mutex> lock(handover->mutex);
        handover->fetching = false;
        handover->finished.notify_all();
        Advertisement* service = handover->service;
        if (!service) {
            Logger().info("The advertisement feed arrived after its service had ended");
            return;
        }
        if (state == lumora::advertisement::provider::Loaded) {
            // Posted to the service; the call is dropped if the service goes first.
            QMetaObject::invokeMethod(
                service, [service, provider] { service->loaded(provider); }, Qt::QueuedConnection);
        }
    };
    handover_->fetching = true;
    try {
        lumora::advertisement::start(*context_, url, applicationName_.toStdString(),
            Base::Platform::buildPlatform().toStdString(), applicationVersion_.toStdString(), country.toStdString(),
            language.toStdString(), std::move(callback), downloads_, std::move(redirectCheck));
    } catch (const boost::thread_resource_error& error) {
        handover_->fetching = false;
        Logger().error("The advertisement feed fetch could not start: ", error.what());
    }
}

void Advertisement::loaded(boost::shared_ptr<lumora::advertisement::provider> provider)
{
    provider_ = std::move(provider);
    emit initialized();
}

bool Advertisement::enabled() const
{
    return enabled_;
}

void Advertisement::setEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    emit adEnabledChanged();
}

bool Advertisement::visible() const
{
    return visible_;
}

void Advertisement::setVisible(bool visible)
{
    if (visible == visible_)
        return;
    visible_ = visible;
    emit visibleChanged();
}

QString Advertisement::applicationName() const
{
    return applicationName_;
}

QString Advertisement::applicationVersion() const
{
    return applicationVersion_;
}

QString Advertisement::feedUrl() const
{
    return feedUrl_;
}

void Advertisement::setClock(Clock clock)
{
    clock_ = std::move(clock);
}

void Advertisement::setBannerTimeLimit(std::chrono::milliseconds limit)
{
    bannerTimeLimit_ = limit;
}

void Advertisement::setBannerDecodeTimeLimit(std::chrono::milliseconds limit)
{
    bannerDecodeTimeLimit_ = limit;
}

bool Advertisement::mayShow() const
{
    if (!enabled_)
        return false;
    // Advertisements wait for the third run; an unknown count may be a first run.
    const std::optional<int> runs = RunLogger::runCount();
    if (!runs || *runs < 3)
        return false;
    return visible_ || *runs >= 10;
}

void Advertisement::retreive(const QString& context)
{
    if (!mayShow())
        return;
    const QDateTime now = clock_();
    const qint64 pause = visible_ ? 30 : 180;
    if (lastRequest_.isValid() && lastRequest_.secsTo(now) <= pause)
        return;
    lastRequest_ = now;
    request(context, true);
}

void Advertisement::retreive()
{
    retreive(QString());
}

void Advertisement::setBannerHookForTesting(std::function<void(const std::string& url)> hook)
{
    bannerHook.set(std::move(hook));
}

void Advertisement::retreiveIgnoringRestrictions(const QString& context)
{
    request(context, false);
}

void Advertisement::request(const QString& context, bool throttled)
{
    if (!provider_ || !context_)
        return;
    const Instance instance = provider_->find(context.toStdString());
    if (!instance)
        return;
    const quint64 number = ++requests_;

    const auto cached = banners_.constFind(QString::fromStdString(instance->bannerUrl()));
    if (cached != banners_.cend()) {
        const Ad ad = makeAd(*instance, cached.value());
        if (enabled_) {
            shown_ = number;
            emit retreived(ad);
        }
        return;
    }

    auto* watcher = new QFutureWatcher<InternalAd>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, &Advertisement::internalRetreived);
    // Decoded on the pool too, at the most device pixels the banner is drawn over.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    const QSize box(maxBannerSide, int(std::ceil(bannerHeight * ratio)));
    watcher->setFuture(QtConcurrent::run([context = lumora::http::HttpApplicationContext(*context_), instance, box,
                                             limit = bannerTimeLimit_, decoder = bannerDecoder_,
                                             decodeLimit = bannerDecodeTimeLimit_, cancel = downloads_, number,
                                             throttled] {
        // Nothing thrown leaves the pool's thread: the banner is not shown.
        try {
            bannerHook(instance->bannerUrl());
            InternalAd result = downloadBanner(context, instance, limit, cancel);
            if (result.banner)
                result.picture = decodeBanner(*decoder, *result.banner, box, instance->bannerUrl(), decodeLimit);
            result.request = number;
            result.throttled = throttled;
            return result;
        } catch (...) {
            Logger().warning("Banner not decoded (",
                lumora::boundedForLog(Base::caughtException().toStdString(), lumora::http::maxRedactedLength),
                "): ", lumora::http::RedactUrl(instance->bannerUrl()));
            return InternalAd();
        }
    }));
}

void Advertisement::retreiveIgnoringRestrictions()
{
    retreiveIgnoringRestrictions(QString());
}

void Advertisement::internalRetreived()
{
    auto* watcher = dynamic_cast<QFutureWatcher<InternalAd>*>(sender());
    if (!watcher)
        return;
    const InternalAd result = watcher->future().result();
    watcher->deleteLater();
    if (!result.valid || !result.instance)
        return;

    // Only an answer about the bytes is kept: after a passing failure the
    // next request decodes the banner again.
    const QPixmap banner
        = result.picture && !result.picture->isNull() ? QPixmap::fromImage(*result.picture) : QPixmap();
    if (result.picture)
        banners_.insert(QString::fromStdString(result.instance->bannerUrl()), banner);
    // The ad may have been closed or a newer one shown while the banner
    // loaded.
    if (!enabled_ || (result.throttled && !mayShow()) || result.request < shown_)
        return;
    shown_ = result.request;
    emit retreived(makeAd(*result.instance, banner));
}

} // namespace Feedback
