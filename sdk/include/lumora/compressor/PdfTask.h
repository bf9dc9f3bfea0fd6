#pragma once

#include <cstdint>
#include <string>

namespace lumora::compressor {

struct PdfTask {
    int64_t quality = 0; // JPEG quality of the re-encoded images
    std::string inputPath;
    bool keepExisting = false; // as pixshrink::Parameters::keepExisting
};

} // namespace lumora::compressor
