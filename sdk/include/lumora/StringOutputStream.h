#pragma once

#include "lumora/OutputStream.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <limits>
#include <sstream>

namespace lumora {

// Appends to a stringstream that its creator shares and reads after the
// download. A write that would take the stream past its limit stores nothing
// and throws std::length_error, so that a body cannot fill the memory.
class StringOutputStream : public OutputStream {
public:
    static constexpr std::uint64_t unlimited = std::numeric_limits<std::uint64_t>::max();

    explicit StringOutputStream(boost::shared_ptr<std::stringstream> stream, std::uint64_t limit = unlimited);

    std::uint64_t write(std::uint64_t size, const void* data) override;
    void close() override;
    void flush() override;

    // Bytes stored so far.
    std::uint64_t size() const { return stored_; }
    std::uint64_t limit() const { return limit_; }

private:
    boost::shared_ptr<std::stringstream> stream_;
    std::uint64_t limit_;
    std::uint64_t stored_ = 0;
};

} // namespace lumora
