#pragma once

#include "lumora/WrittenFile.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace lumora::compressor {

struct PdfTask {
    int64_t quality = 0; // JPEG quality of the re-encoded images
    std::string inputPath;
    bool keepExisting = false; // as pixshrink::Parameters::keepExisting
    // When set, given the size of the input as the engine opened it to read
    // it; left as it is when the input was not opened.
    std::shared_ptr<std::atomic<int64_t>> inputBytes = nullptr;
    // When set, turned true once the result stands at the result path, before
    // the task is answered: also when a stop drops the answer.
    std::shared_ptr<std::atomic<bool>> written = nullptr;
    // When set, given the result that stands at the result path before
    // written turns true: read it once written is true.
    std::shared_ptr<WrittenFile> writtenFile = nullptr;
};

} // namespace lumora::compressor
