#pragma once

// The product's initializer with its hooks reachable from tests. The network
// reachability it makes waits on a lookup that never answers, so no test
// leaves the machine.
#include "app/AppInitializer.h"
#include "app/Startup.h"

#include "LoopbackOnlyFactory.h"

#include "lumora/http/HttpApplicationContext.h"
#include "lumora/http/HttpRequestsPool.h"

#include <boost/asio/thread_pool.hpp>

#include <QStringList>

namespace lumora::test {

// Probe settings whose lookup never answers: the probe waits and sends nothing.
inline lumora::http::ProbeSettings idleProbeSettings()
{
    lumora::http::ProbeSettings settings;
    settings.defaultUrl = "http://127.0.0.1:9/";
    settings.resolveTimeout = std::chrono::hours(1);
    settings.resolve = [](auto&&...) {};
    return settings;
}

class TestInitializer : public VexaPixshrink::AppInitializer {
public:
    using VexaPixshrink::AppInitializer::AppInitializer;

    using AppUtils::AppInitializer::parseCommandLine;
    using AppUtils::AppInitializer::commandLineOptionList;
    using VexaPixshrink::AppInitializer::addProductQmlImports;
    using VexaPixshrink::AppInitializer::createProductSingletons;
    using Vexa::Qml::AppInitializer::createSingletons;
    using Vexa::Qml::AppInitializer::initAfterApplication;
    using AppUtils::Qml::AppInitializer::commandLineOptions;
    using AppUtils::Qml::AppInitializer::initBeforeApplication;
    using AppUtils::Qml::AppInitializer::initQml;
    using AppUtils::Qml::AppInitializer::dialog;

    QList<QCommandLineOption> extraOptions;
    QStringList hooks;

protected:
    QList<QCommandLineOption> additionalCommandLineOptions() override
    {
        hooks << QStringLiteral("additionalCommandLineOptions");
        return extraOptions;
    }
    void productBeforeApplicationHook() override { hooks << QStringLiteral("productBeforeApplicationHook"); }
    void afterApplicationHook() override
    {
        hooks << QStringLiteral("afterApplicationHook");
        VexaPixshrink::AppInitializer::afterApplicationHook();
    }

    lumora::http::ProbeSettings reachabilitySettings() const override { return idleProbeSettings(); }
};

// The context with requests for hosts other than the loopback ones failing
// at once: the start-up sends analytics hits.
inline lumora::http::HttpApplicationContext loopbackOnly(lumora::http::HttpApplicationContext context)
{
    context.setFactory(std::make_shared<LoopbackOnlyFactory>());
    return context;
}

// The HTTP thread, context and pool that an initializer is built over, as
// the entry point makes them.
struct HttpParts {
    boost::asio::thread_pool thread{1};
    lumora::http::HttpApplicationContext context = loopbackOnly(VexaPixshrink::httpContext(thread));
    std::shared_ptr<lumora::http::HttpRequestsPool> pool = lumora::http::HttpRequestsPool::create(context, 20);
};

inline AppUtils::ApplicationInfo testInfo(const QString& versionSuffix = QString())
{
    AppUtils::ApplicationInfo info = VexaPixshrink::applicationInfo();
    info.versionSuffix = versionSuffix;
    return info;
}

} // namespace lumora::test
