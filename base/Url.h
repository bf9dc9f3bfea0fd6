#pragma once

#include <QObject>
#include <QString>

namespace Base {

// Tells whether a text is a well-formed URL. Stateless: the operation is
// static and also invokable from QML.
class Url : public QObject {
    Q_OBJECT
public:
    explicit Url(QObject* parent = nullptr);

    // Printable ASCII only, and the whole text must parse as an absolute URI.
    Q_INVOKABLE static bool isValid(const QString& url);
};

} // namespace Base
