#pragma once

#include <QObject>
#include <QString>

class QUrl;

namespace Base {

// Tells whether a text is a well-formed URL. Stateless: the operation is
// static and also invokable from QML.
class Url : public QObject {
    Q_OBJECT
public:
    explicit Url(QObject* parent = nullptr);

    // Printable ASCII only, and the whole text must parse as an absolute URI.
    Q_INVOKABLE static bool isValid(const QString& url);

    // A web page for the browser: a valid http or https address with a host,
    // nothing the desktop would run or open locally. The rule is the SDK's
    // lumora::uri::isWebAddress, applied to the fully encoded address.
    static bool isWebAddress(const QUrl& url);
};

} // namespace Base
