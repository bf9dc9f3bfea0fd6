/*
 * Starts no program: both kinds of launch are appended in call order to one list, and the answer
 * is whatever the test chose.
 */
#pragma once

#include "platform/ProcessLauncher.h"

#include <QList>

namespace Platform {

// Records the launches asked of it, for tests.
class FakeProcessLauncher : public ProcessLauncher {
public:
    struct Launch {
        QString program;
        QStringList arguments;
        // True for run(), false for startDetached().
        bool waited;
    };

    bool startDetached(const QString& program, const QStringList& arguments) override
    {
        launches.append(Launch{program, arguments, false});
        return succeed;
    }
    bool run(const QString& program, const QStringList& arguments) override
    {
        launches.append(Launch{program, arguments, true});
        return succeed;
    }

    // A launch is recorded even when this is false.
    bool succeed = true;
    QList<Launch> launches;
};

} // namespace Platform
