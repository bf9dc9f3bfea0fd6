/*
 * Supplies what main needs before the application runs: the identity record, the main document's
 * address and an HTTP context. The context is built over an executor that wraps the caller's pool.
 * The record and the marker in the program file take their version from one macro, so they agree.
 */
#include "app/Startup.h"

#include "app/IdentityValues.h"

#include "lumora/ExceptionCapturingExecutor.h"
#include "softwareupdate/ProgramVersion.h"

#define VEXA_PIXSHRINK_VERSION "1.5.0.0280"

namespace VexaPixshrink {

// The version as an installer reads it from the installed program file.
extern const char programVersionMarker[];
// Without the extern declaration above, this const array would have internal linkage; the
// attribute keeps it although nothing here reads it.
__attribute__((used)) const char programVersionMarker[] = LUMORA_PROGRAM_VERSION_MARKER(VEXA_PIXSHRINK_VERSION);

const char* const userAgent = "Mozilla/5.0 (Windows NT 6.3; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
                              "Chrome/33.0.1750.117 Safari/537.36";
const char* const mainQmlUrl = "qrc:/qml/Main.qml";

AppUtils::ApplicationInfo applicationInfo()
{
    AppUtils::ApplicationInfo info;
    info.organization = QString::fromLatin1(IdentityValues::organizationDomain);
    info.displayName = QStringLiteral("Vexa Pixshrink");
    info.version = QStringLiteral(VEXA_PIXSHRINK_VERSION);
    info.productId = QString::fromLatin1(IdentityValues::productId);
    info.shortName = QStringLiteral("pixshrink");
    info.camelCaseId = QStringLiteral("vexaPixshrink");
    info.urlSource = QStringLiteral("pixshrink");
    info.instanceKey = QStringLiteral("VEXAPIXSHRINK");
    info.versionSuffix = QString();
    info.windowIcon = QStringLiteral(":/image/application-icon.ico");
    info.agreementVersion = 1;
    info.upgradeCode = QString::fromLatin1(IdentityValues::upgradeCode);
    return info;
}

boost::asio::executor httpExecutor(boost::asio::thread_pool& pool)
{
    using Executor = lumora::ExceptionCapturingExecutor<boost::asio::thread_pool::executor_type>;
    // Refers to the pool without owning it: the pool must outlive this executor and a context
    // built on it.
    return boost::asio::executor(Executor(pool.get_executor()));
}

lumora::http::HttpApplicationContext httpContext(boost::asio::thread_pool& pool)
{
    lumora::http::HttpApplicationContext context(httpExecutor(pool));
    context.setUserAgent(userAgent);
    return context;
}

} // namespace VexaPixshrink
