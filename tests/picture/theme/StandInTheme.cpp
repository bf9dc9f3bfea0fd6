// A platform theme plugin for Qt's factory that makes no theme: a test looks
// for it among a process's mappings to see whether the process loaded it.
#include <QObject>

class StandInTheme : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QPA.QPlatformThemeFactoryInterface.5.1" FILE "StandInTheme.json")
};

#include "StandInTheme.moc"
