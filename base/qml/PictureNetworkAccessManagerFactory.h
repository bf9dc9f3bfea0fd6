#pragma once

#include <QQmlNetworkAccessManagerFactory>

namespace Base::Qml {

class PictureCache;

// Gives a QML engine and its image threads PictureNetworkAccessManagers over
// one cache (the process's by default). Set it on an engine before anything
// loads; it must outlive the engine.
class PictureNetworkAccessManagerFactory : public QQmlNetworkAccessManagerFactory {
public:
    PictureNetworkAccessManagerFactory();
    explicit PictureNetworkAccessManagerFactory(PictureCache& cache);
    ~PictureNetworkAccessManagerFactory() override;

    // Called from the threads that use the manager.
    QNetworkAccessManager* create(QObject* parent) override;

    // The factory the program's windows share.
    static PictureNetworkAccessManagerFactory* shared();

private:
    PictureCache& cache_;
};

} // namespace Base::Qml
