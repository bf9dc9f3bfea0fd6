#include "base/NetworkReachability.h"

#include "lumora/MakeSharedHelper.h"

#include <QCoreApplication>
#include <QPointer>

namespace Base {
namespace {

QPointer<NetworkReachability>& processInstance()
{
    static QPointer<NetworkReachability> instance;
    return instance;
}

void destroyProcessInstance()
{
    delete processInstance().data();
}

} // namespace

NetworkReachability* NetworkReachability::create(lumora::http::HttpApplicationContext* context,
                                                 const QStringList& probeUrls)
{
    static const bool postRoutineAdded = (qAddPostRoutine(&destroyProcessInstance), true);
    Q_UNUSED(postRoutineAdded);
    destroyProcessInstance();
    processInstance() = new MakeSharedHelper<NetworkReachability>(context, probeUrls);
    return processInstance().data();
}

NetworkReachability* NetworkReachability::instance()
{
    return processInstance().data();
}

NetworkReachability::NetworkReachability(lumora::http::HttpApplicationContext* context, const QStringList& probeUrls)
    : m_context(context), m_probeUrls(probeUrls)
{
}

NetworkReachability::~NetworkReachability() = default;

bool NetworkReachability::reachable() const
{
    return m_reachable;
}

QStringList NetworkReachability::probeUrls() const
{
    return m_probeUrls;
}

void NetworkReachability::checkNow()
{
    emit reachableUpdated();
}

} // namespace Base
