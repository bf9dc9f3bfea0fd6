#pragma once

// The product's initializer with its hooks reachable from tests. The network
// reachability it makes waits on a lookup that never answers and the
// advertisement feed is on a closed loopback port, so no test leaves the
// machine.
#include "app/AppInitializer.h"
#include "app/ApplicationLinks.h"
#include "app/Startup.h"
#include "feedback/Links.h"

#include "LoopbackOnlyFactory.h"

#include "lumora/http/HttpApplicationContext.h"
#include "lumora/http/HttpRequestsPool.h"

#include <boost/asio/thread_pool.hpp>

#include <QStringList>

#include <memory>
#include <utility>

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

// The product's links with the advertisement feed on a closed port of
// 127.0.0.1: the fetch the start-up begins fails at once, without a lookup.
class LoopbackAdvertisementLinks : public VexaPixshrink::ApplicationLinks {
public:
    QString advertisementUrl() const override { return QStringLiteral("http://127.0.0.1:9/ads.xml"); }
};

class TestInitializer : public VexaPixshrink::AppInitializer {
public:
    template <class... Args>
    explicit TestInitializer(Args&&... args)
        : VexaPixshrink::AppInitializer(std::forward<Args>(args)...)
    {
        Feedback::Links::setInstance(std::make_unique<LoopbackAdvertisementLinks>());
    }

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
