#pragma once

#include <QObject>
#include <QPointer>

namespace Base {

// Blocks an object's signals for the guard's lifetime and then restores the
// blocked state it found, so nested guards on one object keep it blocked
// until the outermost one ends.
class SignalBlocker {
public:
    explicit SignalBlocker(QObject* object);
    virtual ~SignalBlocker();

    SignalBlocker(const SignalBlocker&) = delete;
    SignalBlocker& operator=(const SignalBlocker&) = delete;

private:
    QPointer<QObject> m_object;
    bool m_wasBlocked = false;
};

} // namespace Base
