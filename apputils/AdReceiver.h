#pragma once

#include "feedback/Ad.h"

#include <QObject>
#include <QSharedPointer>
#include <QString>

namespace Base::Qml {
class ImageProvider;
}

namespace AppUtils::Qml {

// Keeps the last advertisement of the feed for the main window: its banner in
// an image provider, its link text, and its address to open on a click.
class AdReceiver : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool advertisementEnabled READ advertisementEnabled WRITE setAdvertisementEnabled NOTIFY
            advertisementEnabledChanged)

public:
    explicit AdReceiver(QObject* parent = nullptr);
    ~AdReceiver() override;

    // QML loads a banner as "image://bannerProvider/<id>".
    QSharedPointer<Base::Qml::ImageProvider> bannerProvider() const;

    bool advertisementEnabled() const;
    // A change is forwarded to the advertisement service's visible flag.
    void setAdvertisementEnabled(bool enabled);

signals:
    // text is a rich-text link; banner is the id in the provider, or empty.
    void advertisementReceived(QString url, QString text, QString banner);
    void advertisementEnabledChanged();

protected slots:
    virtual void onAdvertisementReceived(Feedback::Ad ad);

public:
    // Opens the last advertisement's address, an http or https URL only.
    Q_INVOKABLE void showAdvertisement();

private:
    QSharedPointer<Base::Qml::ImageProvider> bannerProvider_;
    Feedback::Ad lastAd_;
    // As the service's visible flag starts, so that the first close reaches it.
    bool advertisementEnabled_ = true;
};

} // namespace AppUtils::Qml

Q_DECLARE_METATYPE(AppUtils::Qml::AdReceiver*)
