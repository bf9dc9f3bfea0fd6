// One appcast read on every kind of pass: manual and silent (with a skipped
// version), regular and beta. A release offered must be newer than the
// program and come without an error.
#include "FuzzSupport.h"

#include "softwareupdate/AppcastReader.h"

#include "base/Version.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::quietLogUnlessAsked();
    if (size > 1 << 20)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    for (const bool silent : { false, true }) {
        for (const bool beta : { false, true }) {
            SoftwareUpdate::AppcastReader::Options options;
            options.appVersion = QStringLiteral("1.5.0.0280");
            options.platform = QStringLiteral("linux-64");
            options.runPlatform = QStringLiteral("linux-64");
            options.skipVersion = silent ? QStringLiteral("1.6") : QString();
            options.silent = silent;
            options.beta = beta;
            options.installsByHand = [] { return false; };
            SoftwareUpdate::Patch patch;
            QString error;
            const bool found = SoftwareUpdate::AppcastReader::read(bytes, options, patch, error);
            if (found && (!error.isEmpty() || !Base::Version::isLess(options.appVersion, patch.version)))
                std::abort();
        }
    }
    return 0;
}
