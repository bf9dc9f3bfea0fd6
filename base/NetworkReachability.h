#pragma once

#include "base/SafeSingleton.h"

#include "lumora/MakeSharedHelper.h"
#include "lumora/http/DefaultNetworkReachability.h"

#include <QStringList>

#include <memory>

namespace lumora::http {
class HttpApplicationContext;
}

namespace Base {

class NetworkReachabilityImpl;

// Whether the network can be reached, as the probe engine last found it.
// Every finished probe cycle is reported by reachableUpdated(), a change of
// the verdict first by reachableChanged(); both are emitted on the object's
// own thread. One process-wide instance is made with create() at start-up.
class NetworkReachability : public SafeSingletonWithArgs<NetworkReachability> {
    Q_OBJECT
    Q_PROPERTY(bool reachable READ reachable NOTIFY reachableChanged)

public:
    // Probes the URLs, then the default one; the first cycle starts at once.
    NetworkReachability(const lumora::http::HttpApplicationContext& context, const QStringList& probeUrls,
        lumora::http::ProbeSettings settings = {});
    // Waits until the engine's loop has ended; never on the HTTP I/O thread.
    ~NetworkReachability() override;

    // Nothing while a live instance exists; otherwise the instance probing the
    // default URL only, deleted when the application object goes.
    static NetworkReachability* create(
        const lumora::http::HttpApplicationContext& context, lumora::http::ProbeSettings settings = {});
    // Null before create and after deletion.
    static NetworkReachability* instance();

    virtual bool reachable() const;
    // Abandons the running cycle or wait and probes again at once.
    Q_INVOKABLE virtual void checkNow();

signals:
    void reachableChanged();
    void reachableUpdated();

private:
    std::function<void()> notifier(void (NetworkReachability::*signal)());

    std::unique_ptr<NetworkReachabilityImpl> impl_;
};

} // namespace Base

// The singleton's concrete class: the context only, no probe URLs.
template <>
struct MakeSharedHelper<Base::NetworkReachability> : Base::NetworkReachability {
    explicit MakeSharedHelper(
        const lumora::http::HttpApplicationContext& context, lumora::http::ProbeSettings settings = {})
        : Base::NetworkReachability(context, QStringList(), std::move(settings))
    {
    }
};
