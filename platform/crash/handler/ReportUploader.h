#pragma once

#include "HandlerOptions.h"

#include "platform/crash/ReportDatabase.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace Platform::Crash {

// One upload pass over the pending reports of a database: under the
// database's lock, and only while uploads are switched on (in settings that
// can be read), the URL is https (or http to a loopback address), and the
// rate limit allows an attempt and its time can be recorded.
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
    bool upload(const ReportDatabase::Report& report, std::string& failure) const;

    ReportDatabase& database_;
    HandlerOptions options_;
};

} // namespace Platform::Crash
