#pragma once

#include "softwareupdate/Parameters.h"
#include "softwareupdate/SoftwareUpdateChannel.h"

#include "base/Logger.h"

#include <QObject>
#include <QSharedPointer>
#include <QString>

namespace SoftwareUpdate {

// The installer of the "suinstall" mode. Installing is not available in this
// form: install() says so and asks the process to end.
class Installer : public QObject {
    Q_OBJECT
public:
    Installer(QSharedPointer<Parameters> parameters, QString upgradeCode, QObject* parent = nullptr);

    QSharedPointer<Parameters> parameters() const { return parameters_; }
    QString upgradeCode() const { return upgradeCode_; }

    // Asynchronous: quitRequested comes from the event loop, so a caller can
    // connect it to the application's quit and then run the loop.
    void install();

signals:
    void quitRequested();

private:
    QSharedPointer<Parameters> parameters_;
    QString upgradeCode_;
    Base::Logger<SoftwareUpdateChannel, Installer> logger_;
};

} // namespace SoftwareUpdate
