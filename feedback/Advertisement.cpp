#include "feedback/Advertisement.h"

#include "base/SafeSingletonImpl.h"

template class Base::SafeSingletonWithArgs<Feedback::Advertisement>;

namespace Feedback {

Advertisement::Advertisement(lumora::http::HttpApplicationContext* context, const QString& applicationName,
    const QString& applicationVersion, const QString& feedUrl)
    : context_(context),
      applicationName_(applicationName),
      applicationVersion_(applicationVersion),
      feedUrl_(feedUrl)
{
}

Advertisement::~Advertisement() = default;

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
    visibleRequests_.append(visible);
    if (visible == visible_)
        return;
    visible_ = visible;
    emit visibleChanged();
}

void Advertisement::retreive(const QString& context)
{
    retreiveRequests_.append(context);
}

void Advertisement::retreive()
{
    retreive(QString());
}

QStringList Advertisement::retreiveRequests() const
{
    return retreiveRequests_;
}

void Advertisement::deliver(const Feedback::Ad& ad)
{
    if (enabled_)
        emit retreived(ad);
}

QList<bool> Advertisement::visibleRequests() const
{
    return visibleRequests_;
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

} // namespace Feedback
