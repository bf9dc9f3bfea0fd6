/*
 * Declares the PDF context, which has no data members of its own: what a compression needs comes
 * in as arguments.
 */
#pragma once

#include "lumora/docshrink/ApplicationContext.h"

namespace lumora::docshrink {

class ApplicationContextImpl : public ApplicationContext, public std::enable_shared_from_this<ApplicationContextImpl> {
public:
    using ApplicationContext::compress;
    std::pair<std::error_code, std::string> compress(int64_t quality, std::string&& inputPath,
        std::string&& resultPath, bool keepExisting, std::shared_ptr<std::atomic<int64_t>> inputBytes,
        std::shared_ptr<WrittenFile> writtenFile) override;

protected:
    // Protected, so create builds the object through MakeSharedHelper.
    ApplicationContextImpl() = default;
};

} // namespace lumora::docshrink
