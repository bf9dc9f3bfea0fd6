/*
 * Each emission of the connected signal runs a lambda that adds one to count through the captured
 * this, so the destructor cuts the connection first.
 */
#pragma once

#include <QObject>

namespace lumora::test {

// Counts emissions of one signal while it lives.
struct SignalCounter {
    template <class Object, class Signal>
    SignalCounter(Object* object, Signal signal)
        : connection(QObject::connect(object, signal, [this] { ++count; }))
    {
    }
    ~SignalCounter() { QObject::disconnect(connection); }
    // A copy would hold the same connection, while the lambda kept counting into the first object.
    SignalCounter(const SignalCounter&) = delete;
    SignalCounter& operator=(const SignalCounter&) = delete;

    QMetaObject::Connection connection;
    int count = 0;
};

} // namespace lumora::test
