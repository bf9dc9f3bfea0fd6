#pragma once

#include "base/SafeSingleton.h"

#include <QStringList>

namespace lumora::http {
class HttpApplicationContext;
}

namespace Base {

// Whether the network is reachable. One process-wide instance, made with
// create() at start-up and reachable through instance() until it is deleted.
// This form probes nothing and sends nothing: it stays reachable, and a check
// ends at once with reachableUpdated().
class NetworkReachability : public SafeSingletonWithArgs<NetworkReachability> {
    Q_OBJECT
    Q_PROPERTY(bool reachable READ reachable NOTIFY reachableChanged)

public:
    // Replaces an instance made before; deleted when the application object goes.
    static NetworkReachability* create(lumora::http::HttpApplicationContext* context, const QStringList& probeUrls);
    // Null before create and after deletion.
    static NetworkReachability* instance();

    ~NetworkReachability() override;

    bool reachable() const;
    QStringList probeUrls() const;

    // Runs a probe round; reachableUpdated() follows when it ends.
    Q_INVOKABLE void checkNow();

signals:
    void reachableChanged();
    void reachableUpdated();

protected:
    NetworkReachability(lumora::http::HttpApplicationContext* context, const QStringList& probeUrls);

private:
    lumora::http::HttpApplicationContext* m_context;
    QStringList m_probeUrls;
    bool m_reachable = true;
};

} // namespace Base
