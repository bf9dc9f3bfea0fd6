// The engine's PDF route on a hostile file, as the compressor calls it, in a
// private temporary folder: every request is answered with a "docshrink_error"
// code and the result path it was given, and a success leaves a result file.
#include "FuzzCheck.h"
#include "FuzzSupport.h"

#include "lumora/docshrink/ApplicationContext.h"
#include "lumora/image/DecodeLimit.h"

#include <boost/filesystem.hpp>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace {

namespace fs = boost::filesystem;

const fs::path& folder()
{
    static const lumora::fuzz::PrivateFolder folder("lumora-fuzz-pdf-");
    return folder.path();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::quietLogUnlessAsked();
    static const bool limited = (lumora::image::setMaxDecodedBytes(4u << 20), true);
    (void)limited;
    static const auto context = lumora::docshrink::ApplicationContext::create();
    const auto input = folder() / "input.pdf";
    const auto result = folder() / "result.pdf";
    {
        std::ofstream out(input.string(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const auto [ec, path] = context->compress(50, std::string(input.string()), std::string(result.string()));
    FUZZ_CHECK(path == result.string());
    FUZZ_CHECK(ec.category().name() == std::string("docshrink_error") || !ec);
    if (!ec)
        FUZZ_CHECK(fs::exists(result));
    boost::system::error_code ignored;
    fs::remove(result, ignored);
    return 0;
}
