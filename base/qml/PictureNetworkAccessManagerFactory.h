#pragma once

#include <QQmlNetworkAccessManagerFactory>

#include <chrono>

namespace Base::Qml {

class PictureCache;

// Gives a QML engine and its image threads PictureNetworkAccessManagers over
// one cache (the process's by default). Set it on an engine before anything
// loads; it must outlive the engine.
class PictureNetworkAccessManagerFactory : public QQmlNetworkAccessManagerFactory {
public:
    PictureNetworkAccessManagerFactory();
    // Each picture fails when it is not complete within the time limit of
    // its request (PictureReply::timeLimit by default).
    explicit PictureNetworkAccessManagerFactory(PictureCache& cache);
    PictureNetworkAccessManagerFactory(PictureCache& cache, std::chrono::milliseconds timeLimit);
    ~PictureNetworkAccessManagerFactory() override;

    // Called from the threads that use the manager.
    QNetworkAccessManager* create(QObject* parent) override;

    // The factory the program's windows share.
    static PictureNetworkAccessManagerFactory* shared();

private:
    PictureCache& cache_;
    std::chrono::milliseconds timeLimit_;
};

} // namespace Base::Qml
