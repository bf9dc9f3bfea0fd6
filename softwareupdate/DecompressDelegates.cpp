/*
 * Passes progress and messages from an extraction to a receiver through Qt's event queue, until
 * the extraction is cancelled.
 */
#include "softwareupdate/DecompressDelegates.h"

#include "softwareupdate/DecompressEvent.h"

#include <QCoreApplication>

namespace SoftwareUpdate {

DecompressDelegateBase::DecompressDelegateBase(QObject* receiver, const std::atomic_bool* cancelled, bool silent)
    : receiver_(receiver)
    , cancelled_(cancelled)
    , silent_(silent)
{
}

void DecompressDelegateBase::postProgress(double percent)
{
    if (silent_ || !receiver_ || cancelled())
        return;
    // The queue takes ownership of the event. The percentage loses its fraction, so 41.9 arrives
    // as 41.
    QCoreApplication::postEvent(receiver_, new DecompressEvent(true, static_cast<int>(percent), QString()));
}

bool DecompressDelegateBase::cancelled() const
{
    // A missing receiver or flag counts as cancelled.
    return !receiver_ || !cancelled_ || cancelled_->load();
}

void DecompressDelegateBase::postMessage(const std::string& text)
{
    if (!receiver_ || cancelled())
        return;
    QCoreApplication::postEvent(receiver_, new DecompressEvent(false, 0, QString::fromStdString(text)));
}

} // namespace SoftwareUpdate
