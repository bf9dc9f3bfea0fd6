#pragma once

#include <optional>
#include <string>

namespace Base {

// What the crash-settings document of the maker's server may change: an
// https upload endpoint and, when the document has "keys", the name of the
// version annotation, unless that name holds "=" or NUL, which the crash
// handler's arguments cannot carry. Plain C++, so that it can be fuzzed on
// its own.
struct CrashSettingsDocument {
    std::string serverUrl;
    std::optional<std::string> versionKey;

    // The values of a JSON document (comments not allowed); empty when it
    // has no "crashpad" member or names no https server. A text that is not
    // JSON (or holds a number out of range) throws nlohmann::json::exception.
    static std::optional<CrashSettingsDocument> read(const std::string& text);

    // The check read applies to the version annotation name, for a stored
    // name too: no "=" and no NUL.
    static bool isVersionKey(const std::string& key);
};

} // namespace Base
