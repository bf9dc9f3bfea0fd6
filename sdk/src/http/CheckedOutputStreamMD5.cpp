/*
 * Checks written data against an expected MD5 digest. The factory turns the hex text into raw
 * bytes, the constructor starts the hash state, and write hands that state on together with the
 * inner stream. isValid finishes the state and compares, so it belongs after the last write.
 */
#include "lumora/CheckedOutputStreamMD5.h"

#include "http/Md5Forwarder.h"
#include "lumora/HexToBytes.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace lumora {

boost::shared_ptr<CheckedOutputStreamMD5> CheckedOutputStream::createMd5CheckStream(
    boost::shared_ptr<OutputStream> inner, const std::string& expectedHex)
{
    const auto bytes = HexToBytes(expectedHex);
    // MD5 digests are 16 bytes, so 32 hex digits; the check also keeps the copy below inside the
    // array.
    if (bytes.size() != 16)
        throw std::invalid_argument("CheckedOutputStream::createMd5CheckStream: invalid hex string");
    std::array<std::uint8_t, 16> expected{};
    std::copy(bytes.begin(), bytes.end(), expected.begin());
    return boost::make_shared<CheckedOutputStreamMD5>(std::move(inner), expected);
}

CheckedOutputStreamMD5::CheckedOutputStreamMD5(
    boost::shared_ptr<OutputStream> inner, const std::array<std::uint8_t, 16>& expected)
    : inner_(std::move(inner))
    , expected_(expected)
{
    md5::init(state_);
}

std::uint64_t CheckedOutputStreamMD5::write(std::uint64_t size, const void* data)
{
    return detail::md5Write(state_, inner_, size, data);
}

void CheckedOutputStreamMD5::close()
{
    detail::closeInner(inner_);
}

void CheckedOutputStreamMD5::flush()
{
    detail::flushInner(inner_);
}

bool CheckedOutputStreamMD5::isValid()
{
    std::uint8_t digest[16];
    md5::finish(state_, digest);
    return std::equal(expected_.begin(), expected_.end(), digest);
}

} // namespace lumora
