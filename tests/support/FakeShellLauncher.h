#pragma once

#include "platform/ShellLauncher.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace lumora::test {

// Records what would have been handed to the desktop.
class FakeShellLauncher : public Platform::ShellLauncher {
public:
    void showInFolder(const QString& filePath) override { shown << filePath; }
    void openWithDefaultApplication(const QString& path) override { opened << path; }

    QStringList shown;
    QStringList opened;
};

// Puts a fake launcher in place for the lifetime of the guard.
class ScopedFakeShellLauncher {
public:
    ScopedFakeShellLauncher()
        : fake_(std::make_shared<FakeShellLauncher>())
    {
        Platform::ShellLauncher::setCurrent(fake_);
    }
    ~ScopedFakeShellLauncher() { Platform::ShellLauncher::setCurrent(nullptr); }
    ScopedFakeShellLauncher(const ScopedFakeShellLauncher&) = delete;
    ScopedFakeShellLauncher& operator=(const ScopedFakeShellLauncher&) = delete;

    FakeShellLauncher& operator*() const { return *fake_; }
    FakeShellLauncher* operator->() const { return fake_.get(); }

private:
    std::shared_ptr<FakeShellLauncher> fake_;
};

} // namespace lumora::test
