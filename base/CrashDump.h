#pragma once

#include "base/SafeSingleton.h"

namespace Base {

// The crash-reporting service; one object for the process.
class CrashDump : public SafeSingleton<CrashDump> {
    Q_OBJECT
public:
    CrashDump();

signals:
    void sendCrashAttachmentsChanged();
};

} // namespace Base
