#include "base/CrashSettingsDocument.h"

#include "lumora/Uri.h"

#include <nlohmann/json.hpp>

namespace Base {

namespace {

// The string member of an object; "" when it is missing or not a string.
std::string stringMember(const nlohmann::json& value, const char* key)
{
    if (!value.is_object())
        return {};
    const auto found = value.find(key);
    return found != value.end() && found->is_string() ? found->get<std::string>() : std::string();
}

bool isHttpsUrl(const std::string& url)
{
    const auto parts = lumora::uri::parse(url);
    return parts && lumora::uri::hasScheme(*parts, "https") && !parts->host.empty();
}

} // namespace

std::optional<CrashSettingsDocument> CrashSettingsDocument::read(const std::string& text)
{
    const auto document = nlohmann::json::parse(text, nullptr, true, false);
    if (!document.is_object() || !document.contains("crashpad"))
        return std::nullopt;
    const nlohmann::json& crashpad = document.at("crashpad");
    CrashSettingsDocument settings;
    settings.serverUrl = stringMember(crashpad, "url");
    // Whoever answers the settings address would otherwise choose where
    // crash reports go.
    if (!isHttpsUrl(settings.serverUrl))
        return std::nullopt;
    if (crashpad.contains("keys")) {
        const std::string key = stringMember(crashpad.at("keys"), "release");
        if (isVersionKey(key))
            settings.versionKey = key;
    }
    return settings;
}

bool CrashSettingsDocument::isVersionKey(const std::string& key)
{
    // The handler reads "--annotation=NAME=VALUE" up to the first "=", and an
    // argument ends at a NUL: such a name would reach it as another.
    return key.find_first_of(std::string("=\0", 2)) == std::string::npos;
}

} // namespace Base
