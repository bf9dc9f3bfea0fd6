/*
 * Turns the argument strings into options, stopping at the first bad one with error set. A
 * repeated database, metrics folder or URL keeps its last value, attachments add up in order, and
 * an annotation replaces an earlier one of the same key.
 */
#include "HandlerOptions.h"

namespace Platform::Crash {

namespace {

bool takeValue(const std::string& arg, const std::string& name, std::string& value)
{
    // An argument shorter than name compares unequal, so "--url" without its "=" ends up as an
    // unknown argument.
    if (arg.compare(0, name.size(), name) != 0)
        return false;
    value = arg.substr(name.size());
    return true;
}

} // namespace

std::optional<HandlerOptions> HandlerOptions::parse(const std::vector<std::string>& args, std::string& error)
{
    HandlerOptions options;
    for (const std::string& arg : args) {
        std::string value;
        if (takeValue(arg, "--database=", value)) {
            options.database = value;
        } else if (takeValue(arg, "--metrics-dir=", value)) {
            options.metricsDir = value;
        } else if (takeValue(arg, "--url=", value)) {
            options.url = value;
        } else if (takeValue(arg, "--attachment=", value)) {
            options.attachments.push_back(value);
        } else if (takeValue(arg, "--annotation=", value)) {
            // Split at the first "=" only: "--annotation=a=b=c" stores "b=c" under "a".
            const auto equals = value.find('=');
            if (equals == std::string::npos) {
                error = "annotation without \"=\": " + arg;
                return std::nullopt;
            }
            options.annotations[value.substr(0, equals)] = value.substr(equals + 1);
        } else if (arg == "--no-rate-limit") {
            options.noRateLimit = true;
        } else {
            error = "unknown argument: " + arg;
            return std::nullopt;
        }
    }
    // Tested after the loop, so an empty "--database=" is refused like a missing one.
    if (options.database.empty()) {
        error = "no --database";
        return std::nullopt;
    }
    return options;
}

} // namespace Platform::Crash
