#include "app/AppInitializer.h"
#include "app/Startup.h"
#include "platform/InheritedChildSignal.h"
#include "platform/SelfRestart.h"

#include "lumora/http/HttpApplicationContext.h"
#include "lumora/http/HttpRequestsPool.h"

#include <boost/asio/thread_pool.hpp>

int main(int argc, char** argv)
{
    // Before any child is started, this program's own restart among them.
    Platform::InheritedChildSignal::restoreDefault();
    Platform::SelfRestart::withPassiveOpenMpWait(argv);

    // Held until the process ends, however it ends; which instance is the
    // first is decided by the run routine.
    AppUtils::AppInitializer::acquireInstanceLock(VexaPixshrink::applicationInfo(), argc);

    int result = 0;
    {
        const AppUtils::ApplicationInfo info = VexaPixshrink::applicationInfo();
        boost::asio::thread_pool httpThread(1);
        {
            lumora::http::HttpApplicationContext context = VexaPixshrink::httpContext(httpThread);
            {
                VexaPixshrink::AppInitializer initializer(QString::fromLatin1(VexaPixshrink::mainQmlUrl), info,
                    &context, lumora::http::HttpRequestsPool::create(context, 20));
                result = initializer.run(argc, argv);
            }
        }
        // Handlers still queued are abandoned.
        httpThread.stop();
        httpThread.join();
    }
    return result;
}
