#include "base/Sandbox.h"

#include <QSettings>

namespace Base {
namespace {

// Process-wide state, used from the Qt main thread only.
bool loaded = false;
QMap<QString, QByteArray> resources;

void load()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("Sandbox/resources"));
    // allKeys, not childKeys: a Base64 key may hold "/", which the settings
    // store reads as a group separator.
    for (const QString& key : settings.allKeys()) {
        const QString path = QString::fromUtf8(QByteArray::fromBase64(key.toLatin1()));
        resources.insert(path, settings.value(key).toByteArray());
    }
    settings.endGroup();
    loaded = true;
}

} // namespace

Sandbox::Sandbox(QObject* parent) : QObject(parent) {}

bool Sandbox::startAccessingResource(const QString& resource)
{
    if (!loaded)
        load();
    return true;
}

void Sandbox::stopAccessingResource(const QString& resource) {}

QMap<QString, QByteArray> Sandbox::loadedResources()
{
    return resources;
}

void Sandbox::forgetLoadedForTesting()
{
    loaded = false;
    resources.clear();
}

} // namespace Base
