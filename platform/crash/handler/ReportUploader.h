#pragma once

#include "HandlerOptions.h"

#include "platform/crash/ReportDatabase.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Platform::Crash {

// One upload pass over the pending reports of a database: under the
// database's lock (waited for at most lockWait while another upload holds
// it; one that cannot be taken at all is said at once), and only while
// uploads are switched on (in settings that can be read), the URL is https
// (or http to a loopback address), and the rate limit allows an attempt and
// its time can be recorded. A report whose dump, or .meta that is there,
// cannot be read (a .meta that is no JSON text, or whose fields are missing
// or of another type, among them) stays pending and makes no attempt. A
// pass first removes the database's leftovers.
class ReportUploader {
public:
    static constexpr std::int64_t rateLimitSeconds = 3600;
    static constexpr std::chrono::seconds lockWait{30};
    static constexpr std::chrono::seconds requestBound{30};

    ReportUploader(ReportDatabase& database, HandlerOptions options);

    void pass();

    // True for https, and for http to a loopback address; reason says why not.
    static bool isAllowedUrl(const std::string& url, std::string& reason);

private:
    bool mayAttemptNow(std::int64_t last, std::int64_t now) const;
    // What a report's .meta gives its upload.
    struct Meta {
        std::map<std::string, std::string> annotations;
        std::vector<std::string> attachments;
        bool ofItsRun = true; // false: gone or JSON that is no object, the run is unknown
    };

    // False, with why, when the .meta is there and cannot be read, is no
    // JSON text, or holds an object whose fields are missing or of another
    // type.
    bool readMeta(const ReportDatabase::Report& report, Meta& meta, std::string& why) const;
    bool upload(const ReportDatabase::Report& report, const Meta& meta, const std::string& dump,
        std::string& failure) const;

    ReportDatabase& database_;
    HandlerOptions options_;
};

} // namespace Platform::Crash
