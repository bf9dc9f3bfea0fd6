#pragma once

#include "base/SafeSingleton.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace lumora::http {
class HttpRequestsPool;
struct HttpSimpleResponse;
}

namespace Platform::Crash {
class HandlerClient;
}

namespace Base {

// The crash-reporting service; one object for the process. start() runs the
// crash handler on a report database and installs the capture of this
// process's crashes; reports are sent only with the user's consent.
class CrashDump : public SafeSingleton<CrashDump> {
    Q_OBJECT
    Q_PROPERTY(SendAttachments sendCrashAttachments READ sendCrashAttachments WRITE setSendCrashAttachments NOTIFY
            sendCrashAttachmentsChanged)
    Q_PROPERTY(int numberOfCrashes READ numberOfCrashes CONSTANT)
public:
    enum SendAttachments { Uninitialized = 0, Send = 1, DoNotSend = 2 };
    Q_ENUM(SendAttachments)

    // The largest crash-settings document that is read.
    static constexpr int maxSettingsSize = 65536;

    CrashDump();

    // The user's consent to send crash reports with the log files, read from
    // "Crash/SendCrashAttachments" each time (absent: Uninitialized; settings
    // that cannot be read: DoNotSend).
    static SendAttachments sendCrashAttachments();
    // Send stores true, DoNotSend false, Uninitialized nothing; the report
    // database's upload switch follows. A change is announced on the instance.
    // Settings that cannot be read change nothing; a value that cannot be
    // written holds for this run only.
    static void setSendCrashAttachments(SendAttachments value);

    // The reports that earlier runs left in the database at the first start.
    int numberOfCrashes() const;

    // Opens the report database at databasePath (on the first call), counts
    // its reports, sets its upload switch to the consent and starts the
    // handler with the server stored under "Crash/ServerUrl" or else
    // defaultServerUrl, and with the attachments when the user consented.
    // While the settings cannot be written a consent counts as none: a
    // withdrawal may not have been kept.
    // A databasePath that is not absolute or holds ".." starts nothing.
    // A stored version annotation name that the crash settings document
    // would not take is logged and not used. Failures are logged.
    static void start(const QString& databasePath, const QString& defaultServerUrl, const QStringList& attachments);
    // Asks for the crash settings at url through the pool and stores them for
    // the next start when they arrive; returns at once. A redirect from https
    // to plain http is not followed: nothing is stored, a line is logged.
    static void updateSettings(const std::shared_ptr<lumora::http::HttpRequestsPool>& pool, const QString& url);

    // The client that the first start() uses instead of the Linux one.
    static void setHandlerClientForTesting(std::unique_ptr<Platform::Crash::HandlerClient> client);
    // Drops what the starts so far kept (the handler client, the report
    // database, the crash count), so that the next start is a first one.
    static void resetForTesting();

signals:
    void sendCrashAttachmentsChanged();

private:
    static void applySettings(const lumora::http::HttpSimpleResponse& response, const QString& redirectRefusal);
};

} // namespace Base
