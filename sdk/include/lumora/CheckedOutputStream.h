#pragma once

#include "lumora/OutputStream.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace lumora {

class CheckedOutputStreamMD5;

// A sink that checks the bytes written against an expected digest.
class CheckedOutputStream : public OutputStream {
public:
    // Throws std::invalid_argument when expectedHex is not 32 hex digits.
    static boost::shared_ptr<CheckedOutputStreamMD5> createMd5CheckStream(
        boost::shared_ptr<OutputStream> inner, const std::string& expectedHex);

    // Whether the bytes written match; meaningful once, after the last write.
    virtual bool isValid() = 0;
};

} // namespace lumora
