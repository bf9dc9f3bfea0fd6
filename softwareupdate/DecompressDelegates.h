/*
 * Lets two extraction routines report through the same code: each delegate implements its
 * library's interface by forwarding to a shared base, which posts to the receiver and reads the
 * cancel flag.
 */
#pragma once

#include "lumora/archive/DecodeDelegate.h"
#include "lumora/archive/UnzipDelegate.h"

#include <QObject>

#include <atomic>
#include <string>

namespace SoftwareUpdate {

// Turns an extraction routine's callbacks into DecompressEvents for the
// receiver. The receiver outlives the extraction (its owner waits for it).
class DecompressDelegateBase {
public:
    DecompressDelegateBase(QObject* receiver, const std::atomic_bool* cancelled, bool silent);

    void postProgress(double percent);
    bool cancelled() const;
    // Sent in silent mode too, unlike progress.
    void postMessage(const std::string& text);

private:
    QObject* receiver_;
    // Not owned; it must stay valid while the delegate is in use. Being atomic, it can be set from
    // another thread during the extraction.
    const std::atomic_bool* cancelled_;
    bool silent_;
};

// The base is inherited privately, so callers see the library's interface alone.
class LzmaDecompressDelegate : public lumora::lzmacxx::DecodeDelegate, private DecompressDelegateBase {
public:
    using DecompressDelegateBase::DecompressDelegateBase;
    void progress(double percent) override { postProgress(percent); }
    bool isCancelled() override { return cancelled(); }
    void message(const std::string& text) override { postMessage(text); }
};

class ZipDecompressDelegate : public lumora::minizipcxx::UnzipDelegate, private DecompressDelegateBase {
public:
    using DecompressDelegateBase::DecompressDelegateBase;
    void progress(double percent) override { postProgress(percent); }
    bool isCancelled() override { return cancelled(); }
    void message(const std::string& text) override { postMessage(text); }
};

} // namespace SoftwareUpdate
