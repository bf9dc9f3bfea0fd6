#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Platform::Crash {

// The handler's command line:
//   --database=<folder> --metrics-dir=<folder> --url=<upload URL>
//   --annotation=<key>=<value>... --attachment=<path>... [--no-rate-limit]
struct HandlerOptions {
    std::string database;
    std::string metricsDir; // accepted, unused
    std::string url;
    std::map<std::string, std::string> annotations;
    std::vector<std::string> attachments;
    bool noRateLimit = false;

    // Empty for an unknown option, a malformed annotation or no database;
    // error then says which.
    static std::optional<HandlerOptions> parse(const std::vector<std::string>& args, std::string& error);
};

} // namespace Platform::Crash
