#pragma once

#include "lumora/HashOutputStream.h"
#include "lumora/Md5.h"

#include <boost/shared_ptr.hpp>

namespace lumora {

// Hashes the bytes with MD5 on their way to the inner stream (which may be
// empty). The digest covers every byte offered, also those the inner stream
// did not accept.
class Md5HashOutputStream : public HashOutputStream {
public:
    static boost::shared_ptr<Md5HashOutputStream> create(boost::shared_ptr<OutputStream> inner);

    explicit Md5HashOutputStream(boost::shared_ptr<OutputStream> inner);

    std::uint64_t write(std::uint64_t size, const void* data) override;
    void close() override;
    void flush() override;
    std::vector<std::uint8_t> hash() override;

private:
    boost::shared_ptr<OutputStream> inner_;
    md5::State state_;
};

} // namespace lumora
