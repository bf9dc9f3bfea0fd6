/*
 * Wraps the probe engine in a Qt object and turns its callbacks into signals. The engine calls
 * back on its own thread, and each callback posts the emission to this object's event loop.
 * Queries and check requests go straight to the engine, which lives as long as this object.
 */
#include "base/NetworkReachability.h"

#include "base/NetworkReachabilityImpl.h"
#include "base/SafeSingletonImpl.h"

#include <QPointer>

#include <string>
#include <vector>

namespace Base {
namespace {

std::vector<std::string> toStdStrings(const QStringList& urls)
{
    std::vector<std::string> result;
    result.reserve(static_cast<std::size_t>(urls.size()));
    for (const QString& url : urls)
        result.push_back(url.toStdString());
    return result;
}

} // namespace

NetworkReachability::NetworkReachability(const lumora::http::HttpApplicationContext& context,
    const QStringList& probeUrls, lumora::http::ProbeSettings settings)
{
    // Both callbacks are made before the engine, because its first probe cycle starts at once.
    auto onChanged = notifier(&NetworkReachability::reachableChanged);
    auto onUpdated = notifier(&NetworkReachability::reachableUpdated);
    impl_ = std::make_unique<NetworkReachabilityImpl>(
        context, toStdStrings(probeUrls), std::move(onChanged), std::move(onUpdated), std::move(settings));
}

NetworkReachability::~NetworkReachability()
{
    // The engine must end before the QObject part is destroyed: the guard clears only there, and a
    // running callback may still post to this object.
    impl_.reset();
}

NetworkReachability* NetworkReachability::create(
    const lumora::http::HttpApplicationContext& context, lumora::http::ProbeSettings settings)
{
    return SafeSingletonWithArgs<NetworkReachability>::create(context, std::move(settings));
}

NetworkReachability* NetworkReachability::instance()
{
    return SafeSingletonWithArgs<NetworkReachability>::instance();
}

bool NetworkReachability::reachable() const
{
    return impl_->reachable();
}

void NetworkReachability::checkNow()
{
    impl_->checkNow();
}

// Called by the engine on the HTTP I/O thread; the signal follows on this
// object's thread, or never when the object is gone by then.
std::function<void()> NetworkReachability::notifier(void (NetworkReachability::*signal)())
{
    QPointer<NetworkReachability> guard(this);
    NetworkReachability* self = this;
    return [signal, self, guard] {
        if (!guard)
            return;
        // Capturing the bare pointer is enough here: self is also the receiver, and Qt drops calls
        // still queued for a destroyed receiver.
        QMetaObject::invokeMethod(self, [self, signal] { (self->*signal)(); }, Qt::QueuedConnection);
    };
}

} // namespace Base
