#include "app/AppInitializer.h"
#include "app/Startup.h"
#include "platform/InstanceLock.h"
#include "platform/PlatformServices.h"

#include "lumora/http/HttpApplicationContext.h"
#include "lumora/http/HttpRequestsPool.h"

#include <boost/asio/thread_pool.hpp>

#include <cstdlib>
#include <unistd.h>

namespace {

// libgomp, which libimagequant runs on, reads its wait policy once, when it is
// loaded before main. Its default keeps idle threads spinning, and on a busy
// machine they take the processors the encoders wait for (measured: several
// times the CPU time of a lossy PNG encode). Unless the user chose a policy,
// the program starts itself again once with the passive one.
void restartWithPassiveOpenMpWait(char** argv)
{
    if (std::getenv("OMP_WAIT_POLICY"))
        return;
    if (setenv("OMP_WAIT_POLICY", "PASSIVE", 1) != 0)
        return;
    execv("/proc/self/exe", argv);
    // Not restarted: the program runs on with libgomp's default policy.
}

} // namespace

int main(int argc, char** argv)
{
    restartWithPassiveOpenMpWait(argv);

    // Held until the process ends, however it ends; which instance is the
    // first is decided by the run routine.
    Platform::PlatformServices::instanceLock().acquire(VexaPixshrink::applicationInfo().instanceKey);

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
