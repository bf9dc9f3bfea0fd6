/*
 * Counts the calls and keeps a held flag that follows the answer the test chose, without touching
 * the system's sleep.
 */
#pragma once

#include "platform/SleepInhibitor.h"

namespace Platform {

// Records what is asked of it, for tests.
class FakeSleepInhibitor : public SleepInhibitor {
public:
    bool acquire(const QString& who, const QString& why) override
    {
        ++acquires;
        lastWho = who;
        // A refused acquire also ends a hold gained earlier.
        held = grant;
        return grant;
    }
    void release() override
    {
        ++releases;
        held = false;
    }
    bool isHeld() const override { return held; }

    bool grant = true;
    bool held = false;
    int acquires = 0;
    int releases = 0;
    QString lastWho;
};

} // namespace Platform
