#pragma once

#include "platform/InstanceLock.h"

#include <atomic>

namespace Platform {

// Answers as told and records what is asked of it, for tests.
class FakeInstanceLock : public InstanceLock {
public:
    Result acquire(const QString& key) override
    {
        ++acquires;
        lastKey = key;
        held = result == Result::Acquired;
        return result;
    }
    bool isHeld(const QString&) const override { return held; }
    QString segmentKey(const QString& key) const override
    {
        return segmentFolder.isEmpty() ? QString() : segmentFolder + QLatin1Char('/') + key;
    }
    bool lockSegment(const QString&) override
    {
        ++segmentLocks;
        return grantSegment;
    }
    void unlockSegment(const QString&) override { ++segmentUnlocks; }

    // A test may change it from another thread while the code under test waits.
    std::atomic<Result> result{Result::Acquired};
    bool held = false;
    // The folder of the segment's key file; empty gives no key.
    QString segmentFolder;
    bool grantSegment = true;
    int acquires = 0;
    int segmentLocks = 0;
    int segmentUnlocks = 0;
    QString lastKey;
};

} // namespace Platform
