#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>

namespace Base {

// The gate through which QML asks for access to a file or folder and gives
// it back. Every request is granted here.
class Sandbox : public QObject {
    Q_OBJECT
public:
    explicit Sandbox(QObject* parent = nullptr);

    // Loads the stored resources on the first call in the process.
    Q_INVOKABLE bool startAccessingResource(const QString& resource);
    Q_INVOKABLE void stopAccessingResource(const QString& resource);

    // The resources read from the group "Sandbox/resources": path to stored
    // bytes; empty until the first startAccessingResource.
    static QMap<QString, QByteArray> loadedResources();
    // For tests that share a process: the next startAccessingResource loads
    // again.
    static void forgetLoadedForTesting();
};

} // namespace Base
