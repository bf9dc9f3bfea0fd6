/*
 * Computes the MD5 of the bytes written and passes them on to an inner stream if there is one;
 * without it the bytes are only hashed.
 */
#include "lumora/Md5HashOutputStream.h"

#include "http/Md5Forwarder.h"

#include <boost/make_shared.hpp>

#include <utility>

namespace lumora {

boost::shared_ptr<Md5HashOutputStream> Md5HashOutputStream::create(boost::shared_ptr<OutputStream> inner)
{
    return boost::make_shared<Md5HashOutputStream>(std::move(inner));
}

Md5HashOutputStream::Md5HashOutputStream(boost::shared_ptr<OutputStream> inner)
    : inner_(std::move(inner))
{
    md5::init(state_);
}

std::uint64_t Md5HashOutputStream::write(std::uint64_t size, const void* data)
{
    return detail::md5Write(state_, inner_, size, data);
}

void Md5HashOutputStream::close()
{
    detail::closeInner(inner_);
}

void Md5HashOutputStream::flush()
{
    detail::flushInner(inner_);
}

std::vector<std::uint8_t> Md5HashOutputStream::hash()
{
    // Finishing alters the state, so a copy is finished. hash() can therefore be called between
    // writes, and later writes extend the same sum.
    auto copy = state_;
    std::uint8_t digest[16];
    md5::finish(copy, digest);
    return std::vector<std::uint8_t>(digest, digest + 16);
}

} // namespace lumora
