#pragma once

#include <QString>

#include <memory>

namespace Platform {

// Hands files and folders to the desktop: show a file in its folder, open a
// file or folder with the default application. Paths are passed on as
// arguments, never through a shell.
class ShellLauncher {
public:
    virtual ~ShellLauncher();

    // Opens the folder that holds filePath with the file selected.
    virtual void showInFolder(const QString& filePath) = 0;
    // Opens a file or folder with the desktop's default application.
    virtual void openWithDefaultApplication(const QString& path) = 0;

    // The launcher in use: the desktop's, unless one was set.
    static std::shared_ptr<ShellLauncher> current();
    // Replaces the launcher in use; null restores the desktop's.
    static void setCurrent(std::shared_ptr<ShellLauncher> launcher);
};

} // namespace Platform
