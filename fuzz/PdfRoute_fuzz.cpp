// The engine's PDF route on a hostile file, in a private temporary folder:
// it ends with one of its result codes, and a result it reports as written
// is a file.
#include "FuzzCheck.h"

#include "lumora/docshrink/Docshrink.h"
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
    static const fs::path path = [] {
        auto made = fs::temp_directory_path() / fs::unique_path("lumora-fuzz-pdf-%%%%-%%%%");
        fs::create_directories(made);
        return made;
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool limited = (lumora::image::setMaxDecodedBytes(4u << 20), true);
    (void)limited;
    const auto input = folder() / "input.pdf";
    const auto result = folder() / "result.pdf";
    {
        std::ofstream out(input.string(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const int code = lumora::docshrink::Docshrink(50, std::string(input.string()), result.string()).run();
    FUZZ_CHECK(code >= 0 && code <= 4);
    if (code == 0)
        FUZZ_CHECK(fs::exists(result));
    boost::system::error_code ignored;
    fs::remove(result, ignored);
    return 0;
}
