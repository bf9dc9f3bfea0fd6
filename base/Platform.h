#pragma once

#include <QObject>
#include <QString>

namespace Base {

// Facts about the running system, the build and the machine. Stateless:
// every operation is static and also invokable from QML.
class Platform : public QObject {
    Q_OBJECT
public:
    enum Architecture { UnknownArchitecture = 0, X86 = 1, X64 = 2, Armv7 = 3, Armv8 = 4 };
    Q_ENUM(Architecture)

    enum WindowsVersion {
        UnknownWindowsVersion = 0,
        WindowsXP = 1,
        WindowsVista = 2,
        Windows7 = 3,
        Windows8 = 4,
        Windows10 = 5
    };
    Q_ENUM(WindowsVersion)

    enum MacVersion {
        UnknownMacVersion = 0,
        Mac10_6 = 1,
        Mac10_7 = 2,
        Mac10_8 = 3,
        Mac10_9 = 4,
        Mac10_10 = 5,
        Mac10_11 = 6,
        Mac10_12 = 7,
        Mac10_13 = 8,
        Mac10_14 = 9,
        Mac10_15 = 10,
        Mac11 = 11
    };
    Q_ENUM(MacVersion)

    explicit Platform(QObject* parent = nullptr);

    Q_INVOKABLE static bool isWindows();
    Q_INVOKABLE static bool isMac();
    Q_INVOKABLE static bool isIOs();
    Q_INVOKABLE static bool isLinux();
    Q_INVOKABLE static bool isUbuntu();
    Q_INVOKABLE static bool isDebian();
    Q_INVOKABLE static bool isFedora();
    Q_INVOKABLE static bool isAndroid();
    Q_INVOKABLE static Base::Platform::WindowsVersion windowsVersion();
    Q_INVOKABLE static Base::Platform::MacVersion macVersion();
    Q_INVOKABLE static Base::Platform::Architecture buildArchitecture();
    Q_INVOKABLE static Base::Platform::Architecture runArchitecture();
    Q_INVOKABLE static QString os();
    Q_INVOKABLE static QString buildPlatform();
    Q_INVOKABLE static QString runPlatform();
    Q_INVOKABLE static QString version();
    Q_INVOKABLE static QString softwareID();
    Q_INVOKABLE static QString hardwareID();
    Q_INVOKABLE static QString volumeID();
    Q_INVOKABLE static QString macID();
    Q_INVOKABLE static bool isDebug();

    // "32", "64", "armv7", "armv8"; "unknown" for any other value.
    static QString architectureText(Architecture architecture);
    static Architecture architectureFromText(const QString& text);
    // "Windows" 0, "Mac OS" 1, "Linux" 2, "iOS" 3, "Android" 4; an unknown
    // name gives 5, an unknown code an empty name.
    static int osKindCode(const QString& name);
    static QString osKindName(int code);
    // Qt's processor architecture names ("x86_64", "i386", "arm64", "arm").
    static Architecture architectureFromCpu(const QString& cpuArchitecture);
    // "major.minor.micro" of a kernel release such as "6.1.0-13-amd64".
    static QString versionFromKernelRelease(const QString& release);
};

} // namespace Base
