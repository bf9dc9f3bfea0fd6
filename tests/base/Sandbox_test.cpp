/*
 * Checks that a sandbox grants the paths asked for and loads stored resources from the settings
 * into one process-wide map. The fixture points QSettings at a temporary folder, where
 * storeResource writes entries as the loader expects them. The first startAccessingResource call
 * does the loading, so a case stores its entries before it.
 */
#include "base/Sandbox.h"

#include "TempDir.h"

#include <QCoreApplication>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

// The resource map is process-wide: each case starts with none loaded.
class SandboxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QCoreApplication::setOrganizationName(QStringLiteral("LumoraTest"));
        QCoreApplication::setApplicationName(QStringLiteral("SandboxTest"));
        // Affects only QSettings objects made afterwards, so it has to precede the first one a
        // case opens.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(dir_.str()));
        Base::Sandbox::forgetLoadedForTesting();
    }

    static void storeResource(const QString& path, const QByteArray& bytes)
    {
        QSettings settings;
        settings.beginGroup(QStringLiteral("Sandbox/resources"));
        // QSettings takes a slash as a group separator: "Pz8/Pw==" is stored as key "Pw==" in
        // group "Pz8", and a loader that lists only direct keys would miss it.
        settings.setValue(QString::fromLatin1(path.toUtf8().toBase64()), bytes);
        settings.endGroup();
        settings.sync();
    }

    lumora::test::TempDir dir_;
};

TEST_F(SandboxTest, GrantsEveryResourceIncludingAnEmptyOne)
{
    Base::Sandbox sandbox;
    EXPECT_TRUE(sandbox.startAccessingResource(QStringLiteral("/home/user/picture.png")));
    EXPECT_TRUE(sandbox.startAccessingResource(QString()));
    sandbox.stopAccessingResource(QStringLiteral("/home/user/picture.png"));
}

TEST_F(SandboxTest, LoadsStoredResourcesOnceIncludingKeysWithSlashes)
{
    // "????" encodes to "Pz8/Pw==", a key with a slash inside.
    const QString withSlash = QStringLiteral("????");
    const QString unicode = QString::fromUtf8("/home/\xc3\xbc/file");
    storeResource(withSlash, "one");
    storeResource(unicode, "two");

    EXPECT_TRUE(Base::Sandbox::loadedResources().isEmpty());
    Base::Sandbox sandbox;
    sandbox.startAccessingResource(QStringLiteral("x"));
    QMap<QString, QByteArray> expected{{withSlash, "one"}, {unicode, "two"}};
    EXPECT_EQ(Base::Sandbox::loadedResources(), expected);

    // Stored after the first load: a second Sandbox object must not load again, so the map keeps
    // its two entries.
    storeResource(QStringLiteral("/later"), "three");
    Base::Sandbox another;
    another.startAccessingResource(QStringLiteral("y"));
    EXPECT_EQ(Base::Sandbox::loadedResources(), expected);
}

} // namespace
