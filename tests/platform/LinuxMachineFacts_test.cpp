/*
 * Reads machine facts out of a made-up file tree in place of the real system folders: the machine
 * id, the adapter addresses and the id of the root file system. Each test writes only the files it
 * needs, and what is absent stands for a machine without them.
 */
#include "platform/LinuxMachineFacts.h"

#include "TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

void writeFile(const QString& path, const QByteArray& content)
{
    // Leaves off the last path part: for ".../net/eth0/type" the folder ".../net/eth0" is made.
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

void addAdapter(const QString& net, const QString& name, int index, int type, const QByteArray& address)
{
    writeFile(net + QLatin1Char('/') + name + QLatin1String("/ifindex"), QByteArray::number(index) + '\n');
    writeFile(net + QLatin1Char('/') + name + QLatin1String("/type"), QByteArray::number(type) + '\n');
    writeFile(net + QLatin1Char('/') + name + QLatin1String("/address"), address + '\n');
}

// The order of the members matters: root is taken from dir, and the other paths are built from
// root.
struct FactsTree {
    lumora::test::TempDir dir;
    QString root = QString::fromStdString(dir.str());
    QString idFile = root + QLatin1String("/etc/machine-id");
    QString dbusIdFile = root + QLatin1String("/dbus/machine-id");
    QString net = root + QLatin1String("/net");

    ::Platform::LinuxMachineFacts facts() const { return ::Platform::LinuxMachineFacts({idFile, dbusIdFile}, root, net); }
};

TEST(LinuxMachineFacts, MachineIdIsTheTrimmedFileContent)
{
    FactsTree tree;
    writeFile(tree.idFile, "0123456789abcdef0123456789abcdef\n");
    EXPECT_EQ(tree.facts().machineId(), QByteArray("0123456789abcdef0123456789abcdef"));
}

TEST(LinuxMachineFacts, MachineIdFallsBackToTheDBusCopyThenToEmpty)
{
    FactsTree tree;
    // Nothing is written yet, so neither file exists. Each facts() call builds a new object, so
    // the next one sees the file added in between.
    EXPECT_TRUE(tree.facts().machineId().isEmpty());
    writeFile(tree.dbusIdFile, "fedcba\n");
    EXPECT_EQ(tree.facts().machineId(), QByteArray("fedcba"));
}

TEST(LinuxMachineFacts, AdaptersComeInIndexOrderWithoutLoopbackOrZeroAddresses)
{
    FactsTree tree;
    addAdapter(tree.net, QStringLiteral("lo"), 1, 772, "00:00:00:00:00:00");
    addAdapter(tree.net, QStringLiteral("wlan0"), 3, 1, "00:1a:2b:3c:4d:5e");
    addAdapter(tree.net, QStringLiteral("eth0"), 2, 1, "02:fc:00:00:00:01");
    addAdapter(tree.net, QStringLiteral("tun0"), 4, 65534, "00:00:00:00:00:00");
    addAdapter(tree.net, QStringLiteral("bad0"), 5, 1, "zz:zz");

    // eth0 with index 2 comes before wlan0 with index 3, though it was added later. lo and tun0
    // drop out with their zero addresses, bad0 because "zz:zz" is not hexadecimal.
    const QList<QByteArray> expected = {QByteArray::fromHex("02fc00000001"), QByteArray::fromHex("001a2b3c4d5e")};
    EXPECT_EQ(tree.facts().networkAddresses(), expected);
}

TEST(LinuxMachineFacts, MissingNetworkFolderGivesNoAdapters)
{
    FactsTree tree;
    EXPECT_TRUE(tree.facts().networkAddresses().isEmpty());
}

TEST(LinuxMachineFacts, RootFileSystemIdIsReadForAFolderAndMissingForNone)
{
    FactsTree tree;
    // Only the root folder is wrong here, so the missing id can come from nothing else.
    EXPECT_TRUE(tree.facts().rootFileSystemId().has_value());
    ::Platform::LinuxMachineFacts missing({}, tree.root + QLatin1String("/nope"), tree.net);
    EXPECT_FALSE(missing.rootFileSystemId().has_value());
}

} // namespace
