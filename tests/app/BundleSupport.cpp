#include "BundleSupport.h"

#include <QDirIterator>

// Q_INIT_RESOURCE declares a function of its own name, which must not land in a namespace.
static void initBundlesByName()
{
    Q_INIT_RESOURCE(qml);
    Q_INIT_RESOURCE(translations);
    Q_INIT_RESOURCE(images);
    Q_INIT_RESOURCE(icons);
    Q_INIT_RESOURCE(audio);
    Q_INIT_RESOURCE(base);
    Q_INIT_RESOURCE(gui);
    Q_INIT_RESOURCE(apputils);
    Q_INIT_RESOURCE(quilla);
    Q_INIT_RESOURCE(quilla_images);
    Q_INIT_RESOURCE(vexabase);
    Q_INIT_RESOURCE(vexabase_gui);
    Q_INIT_RESOURCE(notification);
    Q_INIT_RESOURCE(notification_images);
}

namespace lumora::test {

void initAllBundles()
{
    initBundlesByName();
}

QStringList resourceFiles(const QString& root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

} // namespace lumora::test
