#pragma once

#include "base/Logger.h"
#include "gui/MvvmChannel.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QQuickView>
#include <QRect>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <memory>

class QWindow;

namespace Mvvm::Qml {

class DialogNativeEventFilter;

// Opens, configures and closes every top-level window, each a QQuickView with
// its own engine, and offers the standard file dialogs and message boxes. The
// QML singleton "Dialog" of "lumora.mvvm". GUI thread only.
class Dialog : public QObject {
    Q_OBJECT
public:
    enum DialogType { ApplicationModalDialog = 0, WindowModalDialog = 1, FloatingDialog = 2, MainWindow = 3 };
    Q_ENUM(DialogType)
    enum IconType { NoIcon = 0, InformationIcon = 1, WarningIcon = 2, CriticalIcon = 3, QuestionIcon = 4 };
    Q_ENUM(IconType)
    enum ButtonType { AcceptButton = 0, RejectButton = 1, DestructiveButton = 2, CriticalButton = 3 };
    Q_ENUM(ButtonType)

    ~Dialog() override;

    // A new Dialog that instance() returns while it lives. defaultDirectory
    // (else the documents folder) starts the file dialogs on first use.
    static std::unique_ptr<Dialog> create(const QString& defaultDirectory, const QString& settingsSuffix);
    static Dialog* instance();

    // Every later window gets these. Only qrc: URLs are taken for import
    // paths and context components.
    static void addImportPath(const QString& path);
    static void addPluginPath(const QString& path);
    static void addContextProperty(const QString& name, const QVariant& value);
    static void addContextComponent(const QString& name, const QString& url);
    static void setCloseEnabled(bool enabled);
    // Kept for callers; window placement is not stored elsewhere here.
    static void setViewSettingsName(const QString& name);
    static void setSettingsContext(const QString& context);
    // What later windows get, in the order given.
    static QStringList importPaths();
    static QString contextComponent(const QString& name);

    // State shared by the windows of the layer.
    static bool closeEnabled();
    static bool endSessionQueried();
    static void setEndSessionQueried();
    static QRect mainWindowRect();
    static void setMainWindowRect(const QRect& rect);

    // Opens view (a qrc: URL); throws std::runtime_error, one QML error a
    // line, when it is refused or does not load.
    int showDialog(const QString& view, QObject* viewModel, DialogType type, QObject* parent = nullptr,
        bool hideView = false);
    int showDialog(const QString& view, const QVariant& viewModel, DialogType type, QObject* parent = nullptr,
        bool hideView = false);

    QList<QQuickView*> windows() const;

signals:
    void mainWindowClosed();

public slots:
    void showMainWindow();
    void quitApplication();

private slots:
    void onDialogClosed(QPointer<QQuickView> dialog);

public:
    // From QML these never throw: a failure is logged and gives 0.
    Q_INVOKABLE int showDialog(const QString& view, int type = ApplicationModalDialog);
    Q_INVOKABLE int showDialog(const QString& view, QObject* viewModel, int type = ApplicationModalDialog,
        QObject* parent = nullptr, bool hideView = false);
    Q_INVOKABLE int showDialog(const QString& view, const QVariant& viewModel, int type = ApplicationModalDialog,
        QObject* parent = nullptr, bool hideView = false);
    Q_INVOKABLE QStringList showOpenDialog(bool singleSelect = true, const QString& filters = QString(),
        const QString& directory = QString(), const QString& caption = QString());
    Q_INVOKABLE QString showSaveDialog(const QString& filters = QString(), const QString& directory = QString(),
        const QString& caption = QString(), const QString& fileName = QString());
    Q_INVOKABLE QString showDirectoryDialog(const QString& directory = QString(), const QString& caption = QString());
    Q_INVOKABLE int showMessageDialog(const QString& text, int icon = NoIcon, const QString& caption = QString(),
        const QVariantList& buttons = QVariantList(), int defaultIndex = -1, int escapeIndex = -1,
        const QString& informativeText = QString(), const QString& detailedText = QString(),
        QObject* extra = nullptr);
    Q_INVOKABLE QUrl getQmlUrl(const QString& url);
    Q_INVOKABLE void retranslate();

    QString openDialogDirectory() const { return openDialogDirectory_; }
    QString saveDialogDirectory() const { return saveDialogDirectory_; }
    QString dirDialogDirectory() const { return dirDialogDirectory_; }

private:
    Dialog(const QString& defaultDirectory, const QString& settingsSuffix);

    int openView(const QString& view, const QVariant& viewModel, int type, QWindow* parent, bool hideView);
    int showDialogFromQml(const QString& view, const QVariant& viewModel, int type, QObject* parent, bool hideView);
    void placeMainWindow(QQuickView* view, bool rectTooSmall);

    QString settingsSuffix_;
    QString openDialogDirectory_;
    QString saveDialogDirectory_;
    QString dirDialogDirectory_;
    QList<QQuickView*> windows_;
    std::unique_ptr<DialogNativeEventFilter> nativeEventFilter_;
    Base::Logger<MvvmChannel, Dialog> logger_;
};

} // namespace Mvvm::Qml

Q_DECLARE_METATYPE(QPointer<QQuickView>)
