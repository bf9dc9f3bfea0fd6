#pragma once

#include <string>

namespace lumora::minizipcxx {

// What the zip extraction tells its caller, always on the calling thread. The
// caller keeps the delegate alive for the whole call; it is never deleted
// through this interface.
class UnzipDelegate {
public:
    // Share of the archive done, 0 to 100.
    virtual void progress(double percent) = 0;
    // Asked after each entry; true stops the extraction.
    virtual bool isCancelled() = 0;
    // One failure text in UTF-8.
    virtual void message(const std::string& text) = 0;

protected:
    ~UnzipDelegate() = default;
};

} // namespace lumora::minizipcxx
