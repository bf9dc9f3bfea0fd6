/*
 * Checks how Parameters turns an argument list into an install flag with its directory, a
 * no-launch flag and an updated flag. One test runs a table of lists through a single loop; the
 * other starts from a quoted command line and splits it first.
 */
#include "softwareupdate/Parameters.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

using SoftwareUpdate::Parameters;

// One row of the table: the arguments, program path first, and the result expected from each
// getter. The directory stays empty when no install option is given.
struct ParametersCase {
    const char* name;
    QStringList arguments;
    bool install;
    QString directory;
    bool noLaunch;
    bool updated;
};

TEST(Parameters, ReadsTheThreeUpdateOptionsAndIgnoresTheRest)
{
    const ParametersCase cases[] = {
        {"none", {"app"}, false, {}, false, false},
        {"install folder with spaces beside an application option",
            {"app", "--appcast", "feed.xml", "--suinstall=/opt/Vexa Pixshrink", "--locale", "de"}, true,
            "/opt/Vexa Pixshrink", false, false},
        {"install folder as the next argument", {"app", "--suinstall", "/opt/vexa"}, true, "/opt/vexa", false, false},
        {"no-launch with the value false still counts", {"app", "--suinstall=/x", "--sunolaunch=false"}, true, "/x",
            true, false},
        {"updated", {"app", "--suupdated=true"}, false, {}, false, true},
        {"updated without its value", {"app", "--suupdated"}, false, {}, false, true},
        {"unknown options only", {"app", "--log", "a=t", "-x", "positional"}, false, {}, false, false},
        // The program path is skipped, whatever it looks like.
        {"program path like an option", {"--suupdated=true"}, false, {}, false, false},
    };
    for (const auto& c : cases) {
        // Adds the row's name to any failure message, and the EXPECT checks let the remaining rows
        // run after a failure.
        SCOPED_TRACE(c.name);
        const Parameters parameters(c.arguments);
        EXPECT_EQ(parameters.isInstall(), c.install);
        EXPECT_EQ(parameters.installDirectory(), c.directory);
        EXPECT_EQ(parameters.isNoLaunch(), c.noLaunch);
        EXPECT_EQ(parameters.isUpdated(), c.updated);
    }
}

// The command line the update step writes, split as the shell hand-off splits it.
TEST(Parameters, ReadsTheWrittenCommandLine)
{
    // splitCommand removes the quotes but keeps the space inside them, so the folder arrives as
    // one argument, --suinstall=/opt/Vexa Pixshrink.
    const Parameters parameters(
        QProcess::splitCommand(QStringLiteral(R"(app --appcast=x --suinstall="/opt/Vexa Pixshrink" --sunolaunch="true")")));
    EXPECT_TRUE(parameters.isInstall());
    EXPECT_EQ(parameters.installDirectory(), "/opt/Vexa Pixshrink");
    EXPECT_TRUE(parameters.isNoLaunch());
    EXPECT_FALSE(parameters.isUpdated());
}

} // namespace
