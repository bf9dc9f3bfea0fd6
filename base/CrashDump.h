#pragma once

#include "base/SafeSingleton.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace lumora::http {
class HttpRequestsPool;
}

namespace Base {

// The crash-reporting service; one object for the process.
class CrashDump : public SafeSingleton<CrashDump> {
    Q_OBJECT
    Q_PROPERTY(SendAttachments sendCrashAttachments READ sendCrashAttachments WRITE setSendCrashAttachments NOTIFY
            sendCrashAttachmentsChanged)
public:
    enum SendAttachments { Uninitialized = 0, Send = 1, DoNotSend = 2 };
    Q_ENUM(SendAttachments)

    CrashDump();

    // The user's consent to attach log files, read from "Crash/SendCrashAttachments"
    // each time (absent: Uninitialized).
    static SendAttachments sendCrashAttachments();
    // Send stores true, DoNotSend false, Uninitialized nothing; a change is
    // announced on the instance.
    static void setSendCrashAttachments(SendAttachments value);

    // Starts crash reporting with the report database at databasePath, the
    // server stored under "Crash/ServerUrl" or else defaultServerUrl, and the
    // files attached to every report. Only recorded in the log for now: the
    // handler comes later.
    static void start(const QString& databasePath, const QString& defaultServerUrl, const QStringList& attachments);
    // Asks for the crash settings at url through the pool; returns at once.
    // Only recorded in the log for now.
    static void updateSettings(const std::shared_ptr<lumora::http::HttpRequestsPool>& pool, const QString& url);

signals:
    void sendCrashAttachmentsChanged();
};

} // namespace Base
