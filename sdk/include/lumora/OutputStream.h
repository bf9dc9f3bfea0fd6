#pragma once

#include <cstdint>

namespace lumora {

// The byte sink every download writes its body into. Decorators forward to
// the stream they own. Sinks are not thread-safe: one download writes a sink,
// on its executor's thread.
class OutputStream {
public:
    virtual ~OutputStream() = default;
    // Consumes size bytes at data; returns the number the sink accepted.
    virtual std::uint64_t write(std::uint64_t size, const void* data) = 0;
    // Ends the sink (a file sink releases its file).
    virtual void close() = 0;
    // Pushes buffered bytes down.
    virtual void flush() = 0;
};

} // namespace lumora
