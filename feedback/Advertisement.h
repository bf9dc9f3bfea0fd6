#pragma once

#include "base/SafeSingleton.h"
#include "feedback/Ad.h"

#include <QDateTime>
#include <QMap>
#include <QPixmap>
#include <QString>

#include <boost/shared_ptr.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace lumora::http {
class HttpApplicationContext;
class RequestCancel;
}

namespace lumora::advertisement {
class provider;
}

namespace Picture {
class PictureDecoder;
}

namespace Feedback {

// Shows the maker's advertisements: the feed is fetched once in the
// background at construction; requests pass a throttle, pick an ad of a
// context, fetch its banner on Qt's thread pool (cached per banner URL) and
// emit the result. Lives on the main thread.
class Advertisement : public Base::SafeSingletonWithArgs<Advertisement> {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY adEnabledChanged)
    Q_PROPERTY(bool visible READ visible WRITE setVisible NOTIFY visibleChanged)

public:
    using Clock = std::function<QDateTime()>;

    // Largest banner body accepted; a larger one fails the download.
    static constexpr qint64 maxBannerSize = 4 * 1024 * 1024;
    // Banners declaring a larger width or height, or no size, are not shown
    // (the feed pictures' rule).
    static constexpr int maxBannerSide = 4096;
    // The height the window draws banners at; they are decoded no taller
    // (in device pixels).
    static constexpr int bannerHeight = 40;
    // Redirects a banner download follows (http and https only, never from
    // https to http).
    static constexpr int maxBannerRedirects = 5;
    // A banner not complete this long after its request is dropped.
    static constexpr std::chrono::milliseconds bannerTimeLimit{30000};
    // Banners are decoded in the picture decoder's processes, one at a time:
    // a banner whose decode the header rules count above the budget (room
    // for the largest banner allowed, 4096 x 4096 at the widest pixels) is
    // bytes that do not decode. One not decoded within the time limit comes
    // without its picture and is not cached: the next request decodes it.
    static constexpr uint64_t bannerDecodeBudget = uint64_t(512) << 20;
    static constexpr std::chrono::milliseconds bannerDecodeTimeLimit{10000};

    ~Advertisement() override;

    bool enabled() const;
    void setEnabled(bool enabled);
    bool visible() const;
    void setVisible(bool visible);

    QString applicationName() const;
    QString applicationVersion() const;
    QString feedUrl() const;

    // The source of "now" for the throttle; the local date-time by default.
    void setClock(Clock clock);
    // The bound on each later banner download, bannerTimeLimit by default.
    void setBannerTimeLimit(std::chrono::milliseconds limit);
    // The bound on each later banner decode, bannerDecodeTimeLimit by default.
    void setBannerDecodeTimeLimit(std::chrono::milliseconds limit);
    // Tests: called with the banner's address on the pool's thread before it
    // is downloaded (a hook that throws stands for a failing download or
    // decode); empty for none.
    static void setBannerHookForTesting(std::function<void(const std::string& url)> hook);

signals:
    void adEnabledChanged();
    void visibleChanged();
    void initialized();
    void retreived(Feedback::Ad ad);

private slots:
    void internalRetreived();

public:
    // Throttled: enabled, from the third run on (the tenth while the window
    // hides the advertisement), and more than 30 s (180 s while hidden)
    // after the last throttled request. Its answer is shown only if that
    // rule, the pause aside, still holds when it arrives.
    Q_INVOKABLE void retreive(const QString& context);
    Q_INVOKABLE void retreive();
    Q_INVOKABLE void retreiveIgnoringRestrictions(const QString& context);
    Q_INVOKABLE void retreiveIgnoringRestrictions();

protected:
    // A null context starts no fetch: the service then never has an ad.
    Advertisement(lumora::http::HttpApplicationContext* context, const QString& applicationName,
        const QString& applicationVersion, const QString& feedUrl);

private:
    struct Handover;

    void startFetch();
    // The throttle's rule without its pause.
    bool mayShow() const;
    void request(const QString& context, bool throttled);
    void loaded(boost::shared_ptr<lumora::advertisement::provider> provider);

    boost::shared_ptr<lumora::advertisement::provider> provider_;
    lumora::http::HttpApplicationContext* context_;
    QMap<QString, QPixmap> banners_;
    bool enabled_ = true;
    bool visible_ = true;
    QDateTime lastRequest_;
    // Requests are numbered; an answer older than the last one emitted is
    // dropped.
    quint64 requests_ = 0;
    quint64 shown_ = 0;
    QString applicationName_;
    QString applicationVersion_;
    QString feedUrl_;
    Clock clock_;
    std::chrono::milliseconds bannerTimeLimit_ = bannerTimeLimit;
    std::chrono::milliseconds bannerDecodeTimeLimit_ = bannerDecodeTimeLimit;
    // Shared with the banner tasks; stopped with the service, which ends
    // the decodes under way (the application waits for Qt's pool at exit).
    std::shared_ptr<Picture::PictureDecoder> bannerDecoder_;
    // Cancelled with the service: ends the feed's and the banners'
    // downloads under way, so that quitting waits for none of them.
    std::shared_ptr<lumora::http::RequestCancel> downloads_;
    std::shared_ptr<Handover> handover_;
};

} // namespace Feedback
