// The crash-settings document of the maker's server.
#include "base/CrashSettingsDocument.h"
#include "lumora/Uri.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const auto document
            = Base::CrashSettingsDocument::read(std::string(reinterpret_cast<const char*>(data), size));
        // Only an https address with a host, in any letter case, as the
        // handler's HTTP client reads it.
        if (document) {
            const auto parts = lumora::uri::parse(document->serverUrl);
            if (!parts || !lumora::uri::hasScheme(*parts, "https") || parts->host.empty())
                __builtin_trap();
        }
        // The crash handler's arguments carry the name up to an "=" or a NUL.
        const std::string cut("=\0", 2);
        if (document && document->versionKey && document->versionKey->find_first_of(cut) != std::string::npos)
            __builtin_trap();
    } catch (const nlohmann::json::exception&) {
        // Not JSON, or a number out of range: the caller logs it.
    }
    return 0;
}
