#pragma once

#include <QCommandLineParser>
#include <QObject>
#include <QStringList>

namespace SoftwareUpdate {

// The three options through which one update step hands work to the next
// process: "suinstall" (the folder to install into), "sunolaunch" and
// "suupdated". Every other argument is ignored.
class Parameters : public QObject {
    Q_OBJECT
public:
    explicit Parameters(const QStringList& arguments);

    bool isInstall() const;
    // The value of "suinstall"; empty when it is not set.
    QString installDirectory() const;
    bool isNoLaunch() const;
    bool isUpdated() const;

private:
    QCommandLineParser parser_;
};

} // namespace SoftwareUpdate
