#pragma once

#include <QMetaType>
#include <QObject>
#include <QPointer>

namespace Base {

// Common base of the framework's signal-argument records: who emitted.
class SignalArgs {
public:
    SignalArgs() = default;
    explicit SignalArgs(QObject* sender);

    // Null once the emitting object has been destroyed.
    QObject* sender() const;

private:
    QPointer<QObject> m_sender;
};

} // namespace Base

Q_DECLARE_METATYPE(Base::SignalArgs)
