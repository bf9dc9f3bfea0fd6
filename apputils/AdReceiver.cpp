/*
 * Passes advertisements from the feed service to QML and opens their addresses in the desktop's
 * browser. The receiving slot stores each valid ad and announces it by signal; a click later works
 * from that stored copy, so it concerns the latest valid ad. Both steps report an analytics event
 * labelled with the ad's id.
 */
#include "apputils/AdReceiver.h"

#include "base/Url.h"
#include "base/qml/ImageProvider.h"
#include "feedback/Advertisement.h"
#include "feedback/Analytics.h"
#include "lumora/Log.h"

#include <QDesktopServices>
#include <QUrl>
#include <QVariantMap>


namespace AppUtils::Qml {

namespace {

void sendEvent(const QString& action, const QString& label)
{
    Feedback::Analytics::addEvent(QStringLiteral("Advertisement"), action, label, boost::none, QVariantMap(), true);
}

} // namespace

AdReceiver::AdReceiver(QObject* parent)
    : QObject(parent),
      bannerProvider_(QSharedPointer<Base::Qml::ImageProvider>::create(Qt::IgnoreAspectRatio))
{
    qRegisterMetaType<AdReceiver*>("AppUtils::Qml::AdReceiver *");
    // Connected only here, so the service must exist before this object is built.
    if (Feedback::Advertisement* advertisement = Feedback::Advertisement::instance())
        connect(advertisement, &Feedback::Advertisement::retreived, this, &AdReceiver::onAdvertisementReceived);
}

AdReceiver::~AdReceiver() = default;

QSharedPointer<Base::Qml::ImageProvider> AdReceiver::bannerProvider() const
{
    return bannerProvider_;
}

bool AdReceiver::advertisementEnabled() const
{
    return advertisementEnabled_;
}

void AdReceiver::setAdvertisementEnabled(bool enabled)
{
    if (enabled == advertisementEnabled_)
        return;
    // Set before the signal, so that handlers reading the property see the new value.
    advertisementEnabled_ = enabled;
    emit advertisementEnabledChanged();
    if (Feedback::Advertisement* advertisement = Feedback::Advertisement::instance())
        advertisement->setVisible(enabled);
}

void AdReceiver::onAdvertisementReceived(Feedback::Ad ad)
{
    // An invalid ad leaves the previous one stored and clickable.
    if (!ad.valid)
        return;
    lastAd_ = ad;
    // Feed texts are outside input: escaped before they become rich text.
    const QString link =
        QStringLiteral("<a href=\"%1\">%2</a>").arg(ad.url.toHtmlEscaped(), ad.text.toHtmlEscaped());
    if (ad.banner.isNull()) {
        emit advertisementReceived(ad.url, link, QString());
    } else {
        // Added before the signal, as QML may request the image by its id at once.
        bannerProvider_->addImage(ad.id, ad.banner);
        emit advertisementReceived(ad.url, link, ad.id);
    }
    sendEvent(QStringLiteral("Show"), ad.id);
}

void AdReceiver::showAdvertisement()
{
    if (!lastAd_.valid)
        return;
    // Strict parsing makes a malformed address invalid instead of repairing it.
    const QUrl url(lastAd_.url, QUrl::StrictMode);
    if (!Base::Url::isWebAddress(url)) {
        lumora::log::warning("AdReceiver", "Advertisement address refused: not an http or https URL");
        return;
    }
    QDesktopServices::openUrl(url);
    sendEvent(QStringLiteral("Click"), lastAd_.id);
}

} // namespace AppUtils::Qml
