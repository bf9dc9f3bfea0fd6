#include "platform/XdgAutoStartEntry.h"

#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

QString qstr(const lumora::test::TempDir& dir)
{
    return QString::fromStdString(dir.str());
}

QStringList linesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

QString execLineOf(const QString& path)
{
    for (const QString& line : linesOf(path)) {
        if (line.startsWith(QLatin1String("Exec=")))
            return line.mid(5);
    }
    return {};
}

TEST(XdgAutoStartEntry, WriteCreatesADesktopFileThatContainsReports)
{
    lumora::test::TempDir dir;
    ::Platform::XdgAutoStartEntry entry(qstr(dir) + QLatin1String("/autostart"));

    EXPECT_FALSE(entry.contains(QStringLiteral("Lumora")));
    ASSERT_TRUE(entry.write(QStringLiteral("Lumora"), QStringLiteral("/opt/lumora/app"), {QStringLiteral("--autostart")}));

    EXPECT_TRUE(entry.contains(QStringLiteral("Lumora")));
    EXPECT_EQ(entry.filePath(QStringLiteral("Lumora")), qstr(dir) + QLatin1String("/autostart/Lumora.desktop"));
    const QStringList lines = linesOf(entry.filePath(QStringLiteral("Lumora")));
    EXPECT_EQ(lines.value(0), QStringLiteral("[Desktop Entry]"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Type=Application")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Name=Lumora")));
}

TEST(XdgAutoStartEntry, ExecQuotesAProgramPathWithASpace)
{
    lumora::test::TempDir dir;
    ::Platform::XdgAutoStartEntry entry(qstr(dir));
    ASSERT_TRUE(entry.write(QStringLiteral("App"), QStringLiteral("/opt/my apps/app"), {QStringLiteral("--autostart")}));
    EXPECT_EQ(execLineOf(entry.filePath(QStringLiteral("App"))), QStringLiteral("\"/opt/my apps/app\" --autostart"));
}

struct ExecCase {
    const char* name;
    QString program;
    QStringList arguments;
    QString exec;
};

void PrintTo(const ExecCase& c, std::ostream* os)
{
    *os << c.name;
}

class XdgExecValue : public ::testing::TestWithParam<ExecCase> {
};

TEST_P(XdgExecValue, EscapesForTheDesktopEntryFormat)
{
    EXPECT_EQ(::Platform::XdgAutoStartEntry::execValue(GetParam().program, GetParam().arguments), GetParam().exec);
}

INSTANTIATE_TEST_SUITE_P(Cases, XdgExecValue,
    ::testing::Values(ExecCase{"PlainPathIsStillQuoted", "/usr/bin/app", {"--autostart"}, "\"/usr/bin/app\" --autostart"},
        ExecCase{"QuoteDollarBacktickBackslash", "/a\"b$c`d\\e", {}, "\"/a\\\\\"b\\\\$c\\\\`d\\\\\\\\e\""},
        ExecCase{"PercentIsDoubled", "/opt/100%/app", {"50%"}, "\"/opt/100%%/app\" 50%%"},
        ExecCase{"ArgumentWithSpaceIsQuoted", "/app", {"a b", "plain"}, "\"/app\" \"a b\" plain"},
        ExecCase{"EmptyArgumentIsKept", "/app", {""}, "\"/app\" \"\""},
        ExecCase{"NewlineIsEscaped", "/odd\nname", {}, "\"/odd\\nname\""}),
    [](const ::testing::TestParamInfo<ExecCase>& info) { return std::string(info.param.name); });

TEST(XdgAutoStartEntry, WritingAgainReplacesTheOneFile)
{
    lumora::test::TempDir dir;
    ::Platform::XdgAutoStartEntry entry(qstr(dir));
    ASSERT_TRUE(entry.write(QStringLiteral("App"), QStringLiteral("/first"), {}));
    ASSERT_TRUE(entry.write(QStringLiteral("App"), QStringLiteral("/second"), {}));
    EXPECT_EQ(QDir(qstr(dir)).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("App.desktop")});
    EXPECT_EQ(execLineOf(entry.filePath(QStringLiteral("App"))), QStringLiteral("\"/second\""));
}

TEST(XdgAutoStartEntry, RemoveDeletesTheFileAndIsFineWhenAbsent)
{
    lumora::test::TempDir dir;
    ::Platform::XdgAutoStartEntry entry(qstr(dir));
    EXPECT_TRUE(entry.remove(QStringLiteral("App")));
    ASSERT_TRUE(entry.write(QStringLiteral("App"), QStringLiteral("/app"), {}));
    EXPECT_TRUE(entry.remove(QStringLiteral("App")));
    EXPECT_FALSE(entry.contains(QStringLiteral("App")));
    EXPECT_FALSE(QFileInfo::exists(entry.filePath(QStringLiteral("App"))));
}

TEST(XdgAutoStartEntry, NameWithSlashesStaysInsideTheFolder)
{
    lumora::test::TempDir dir;
    ::Platform::XdgAutoStartEntry entry(qstr(dir) + QLatin1String("/autostart"));
    const QString name = QStringLiteral("../../evil/App");
    ASSERT_TRUE(entry.write(name, QStringLiteral("/app"), {}));
    EXPECT_EQ(QFileInfo(entry.filePath(name)).absolutePath(), qstr(dir) + QLatin1String("/autostart"));
    EXPECT_TRUE(entry.contains(name));
}

TEST(XdgAutoStartEntry, DefaultFolderFollowsXdgConfigHome)
{
    lumora::test::TempDir dir;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(qstr(dir)));
    ::Platform::XdgAutoStartEntry entry;
    ASSERT_TRUE(entry.write(QStringLiteral("App"), QStringLiteral("/app"), {}));
    EXPECT_TRUE(QFileInfo::exists(qstr(dir) + QLatin1String("/autostart/App.desktop")));
}

TEST(XdgAutoStartEntry, WriteFailsWhenTheFolderCannotBeMade)
{
    lumora::test::TempDir dir;
    QFile blocker(qstr(dir) + QLatin1String("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ::Platform::XdgAutoStartEntry entry(blocker.fileName() + QLatin1String("/autostart"));
    EXPECT_FALSE(entry.write(QStringLiteral("App"), QStringLiteral("/app"), {}));
    EXPECT_FALSE(entry.contains(QStringLiteral("App")));
}

} // namespace
