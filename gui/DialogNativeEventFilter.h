#pragma once

#include <QAbstractNativeEventFilter>

namespace Mvvm::Qml {

// Watches for the session's question whether it may end. Linux has no such
// native message: the desktop asks through the session manager's
// commitDataRequest, which the Dialog forwards to sessionEndQueried().
// Never consumes an event.
class DialogNativeEventFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, long* result) override;

    // From now on windows close without asking their close question.
    static void sessionEndQueried();
};

} // namespace Mvvm::Qml
