#include "gui/SystemNotificationCenter.h"

#include "base/SafeSingletonImpl.h"
#include "platform/DesktopNotifications.h"
#include "platform/PlatformServices.h"

#include <QBuffer>
#include <QCoreApplication>

template class Base::SafeSingleton<Gui::SystemNotificationCenter>;

namespace Gui {
namespace {

// JPEG at the default quality, as a save to a ".jpg" file would write it;
// empty when the picture cannot be encoded.
QByteArray jpegOf(const QPixmap& image)
{
    QByteArray bytes;
    if (image.isNull())
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPG"))
        bytes.clear();
    return bytes;
}

// The record is known to the meta-type system under its own name too, the
// name that the centre's meta-object gives deliver's parameter.
void registerSystemNotification()
{
    qRegisterMetaType<SystemNotification>();
    qRegisterMetaType<SystemNotification>("SystemNotification");
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(registerSystemNotification)

SystemNotificationCenter::SystemNotificationCenter()
{
    connect(&Platform::PlatformServices::desktopNotifications(), &Platform::DesktopNotifications::activated, this,
        &SystemNotificationCenter::notificationActivated);
}

SystemNotificationCenter::~SystemNotificationCenter() = default;

bool SystemNotificationCenter::isAvailable()
{
    return Platform::PlatformServices::desktopNotifications().isAvailable();
}

bool SystemNotificationCenter::isSoundSupported()
{
    return false;
}

bool SystemNotificationCenter::isDelaySupported()
{
    return false;
}

bool SystemNotificationCenter::isAuthorized()
{
    return false;
}

void SystemNotificationCenter::authorize() {}

void SystemNotificationCenter::deliver(const SystemNotification& notification)
{
    Platform::DesktopNotifications::Message message;
    message.summary = notification.firstLine;
    message.firstBodyLine = notification.secondLine;
    message.secondBodyLine = notification.thirdLine;
    message.jpeg = jpegOf(notification.image);
    Platform::PlatformServices::desktopNotifications().show(message);
}

} // namespace Gui
