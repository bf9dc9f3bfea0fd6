#include "platform/XdgOpenLinks.h"

#include "lumora/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace Platform {

namespace {

const char* const where = "ShellLauncher";

bool changedByShell(QChar c)
{
    return c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f;
}

// The file name with what the shell would change made "_", and what it
// would drop at the end left out.
QString plainName(const QString& name)
{
    QString plain = name;
    while (!plain.isEmpty() && changedByShell(plain.back()))
        plain.chop(1);
    for (QChar& c : plain) {
        if (changedByShell(c))
            c = QLatin1Char('_');
    }
    return plain.isEmpty() || plain == QLatin1String(".") || plain == QLatin1String("..") ? QStringLiteral("file")
                                                                                          : plain;
}

} // namespace

bool XdgOpenLinks::misread(const QString& path)
{
    return path.contains(QLatin1Char('\\')) || path.endsWith(QLatin1Char('\n'));
}

QString XdgOpenLinks::standIn(const QString& path)
{
    if (!misread(path))
        return path;
    const QString base = folder();
    if (base.isEmpty())
        return {};
    // A folder a link: names stay as they are, however alike.
    const QString linkFolder = base + QLatin1Char('/') + QString::number(++made_);
    const QString link = linkFolder + QLatin1Char('/') + plainName(QFileInfo(path).fileName());
    const QByteArray target = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    if (!QDir().mkdir(linkFolder) || ::symlink(target.constData(), QFile::encodeName(link).constData()) != 0) {
        lumora::log::warning(where, "Cannot make a link to hand '" + path.toStdString() + "' to the opener");
        return {};
    }
    return link;
}

QString XdgOpenLinks::folder()
{
    if (dir_ && dir_->isValid())
        return dir_->path();
    QString parent = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (parent.isEmpty())
        parent = QDir::tempPath();
    // The opener runs in this process's working folder, but a link's path
    // must not depend on it.
    parent = QDir::current().absoluteFilePath(parent);
    QString name = QCoreApplication::applicationName();
    if (name.isEmpty() || misread(name) || name.contains(QLatin1Char('/')))
        name = QStringLiteral("lumora");
    dir_ = std::make_unique<QTemporaryDir>(parent + QLatin1Char('/') + name + QStringLiteral("-open-XXXXXX"));
    if (!dir_->isValid() || misread(dir_->path())) {
        lumora::log::warning(where, "Cannot make a private folder for links in " + parent.toStdString());
        dir_.reset();
        return {};
    }
    return dir_->path();
}

} // namespace Platform
