#pragma once

#include <QTextDocument>

namespace SoftwareUpdate {

// The document of the release notes. The notes are feed HTML, so what they
// refer to is loaded only from the program's own resources ("qrc:"), never
// from files or the network.
class ReleaseNotesDocument : public QTextDocument {
    Q_OBJECT
public:
    explicit ReleaseNotesDocument(QObject* parent = nullptr);

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};

} // namespace SoftwareUpdate
