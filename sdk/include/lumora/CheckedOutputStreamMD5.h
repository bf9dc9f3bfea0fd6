#pragma once

#include "lumora/CheckedOutputStream.h"
#include "lumora/Md5.h"

#include <array>
#include <cstdint>

namespace lumora {

// Hashes the bytes with MD5 on their way to the inner stream (which may be
// empty) and compares the digest with the expected one.
class CheckedOutputStreamMD5 : public CheckedOutputStream {
public:
    CheckedOutputStreamMD5(boost::shared_ptr<OutputStream> inner, const std::array<std::uint8_t, 16>& expected);

    std::uint64_t write(std::uint64_t size, const void* data) override;
    void close() override;
    void flush() override;
    // Finishes the digest in place: bytes written afterwards are hashed on
    // top of the padded state.
    bool isValid() override;

private:
    boost::shared_ptr<OutputStream> inner_;
    md5::State state_;
    std::array<std::uint8_t, 16> expected_;
};

} // namespace lumora
