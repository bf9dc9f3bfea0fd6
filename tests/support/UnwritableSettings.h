#pragma once

#include "FileAccessChecks.h"
#include "FileSizeLimit.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QString>

#include <optional>

namespace lumora::test {

// While it lives, the application's settings file (organisation and
// application names set) can be read but not written, for root too: a
// read-only file (it must be there), a read-only folder that takes no new
// file, or a full disk (no file can grow). The calling thread's file access
// follows the permission bits meanwhile. Everything is put back at the end.
class UnwritableSettings {
public:
    enum class How { ReadOnlyFile, ReadOnlyFolder, FullDisk };

    explicit UnwritableSettings(How how)
        : path_(QSettings().fileName())
    {
        if (how == How::FullDisk) {
            limit_.emplace(0);
            active_ = limit_->active();
            return;
        }
        target_ = how == How::ReadOnlyFile ? path_ : QFileInfo(path_).path();
        permissions_ = QFile::permissions(target_);
        const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ReadUser
            | QFileDevice::ReadGroup | QFileDevice::ReadOther
            | (how == How::ReadOnlyFolder ? QFileDevice::ExeOwner | QFileDevice::ExeUser : QFileDevice::Permissions());
        checks_.emplace();
        active_ = QFile::setPermissions(target_, readOnly) && checks_->active();
    }
    ~UnwritableSettings()
    {
        checks_.reset();
        if (!target_.isEmpty())
            QFile::setPermissions(target_, permissions_);
    }
    UnwritableSettings(const UnwritableSettings&) = delete;
    UnwritableSettings& operator=(const UnwritableSettings&) = delete;

    bool active() const { return active_; }
    const QString& path() const { return path_; }

private:
    QString path_;
    QString target_;
    QFileDevice::Permissions permissions_;
    std::optional<FileAccessChecks> checks_;
    std::optional<FileSizeLimit> limit_;
    bool active_ = false;
};

} // namespace lumora::test
