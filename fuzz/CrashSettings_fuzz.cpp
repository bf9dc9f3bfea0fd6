// The crash-settings document of the maker's server.
#include "base/CrashSettingsDocument.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const auto document
            = Base::CrashSettingsDocument::read(std::string(reinterpret_cast<const char*>(data), size));
        if (document && document->serverUrl.rfind("https:", 0) != 0)
            __builtin_trap();
    } catch (const nlohmann::json::exception&) {
        // Not JSON, or a number out of range: the caller logs it.
    }
    return 0;
}
