#pragma once

#include <QObject>
#include <QString>

class QUrl;

namespace Base {

// Tells whether a text is a well-formed URL, and reads a text that may name a
// local file as one. Stateless: the operations are static; isValid is also
// invokable from QML.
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

    // The address a text naming a URL or a local path stands for: a text
    // with a scheme as it is; any other a path, made absolute against the
    // working folder, as its fully encoded file: URL. Empty stays empty.
    static QString fromPathOrUrl(const QString& text);
};

} // namespace Base
