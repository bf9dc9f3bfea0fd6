#pragma once

#include <QEvent>
#include <QString>

namespace SoftwareUpdate {

// Posted from the extraction thread to the update manager: a progress step
// (percentage in value) or a failure message (text).
class DecompressEvent : public QEvent {
public:
    static constexpr QEvent::Type eventType = static_cast<QEvent::Type>(QEvent::User + 1);

    DecompressEvent(bool isProgress, int value, QString text)
        : QEvent(eventType)
        , isProgress(isProgress)
        , value(value)
        , text(std::move(text))
    {
    }

    const bool isProgress;
    const int value;
    const QString text;
};

} // namespace SoftwareUpdate
