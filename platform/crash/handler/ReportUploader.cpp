#include "ReportUploader.h"

#include "MultipartForm.h"

#include "platform/crash/WholeFile.h"

#include "lumora/Uri.h"
#include "lumora/http/HttpCategory.h"
#include "lumora/http/HttpConnectionSettings.h"
#include "lumora/http/HttpRequest.h"
#include "lumora/http/HttpUtils.h"

#include <boost/asio/ip/address.hpp>
#include <boost/beast/http/verb.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <ctime>
#include <iostream>
#include <limits>
#include <thread>

namespace Platform::Crash {

namespace {

void complain(const std::string& line)
{
    std::cerr << "crashpad_handler: " << line << std::endl;
}

std::string fileName(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

ReportUploader::ReportUploader(ReportDatabase& database, HandlerOptions options)
    : database_(database)
    , options_(std::move(options))
{
}

// The annotations and attachments of a report: those of its .meta. Without
// one (gone, JSON that is no object) the run that made the report is
// unknown, and it may be an earlier release: the report goes with the
// handler's "format" alone, not with this run's version and log files. A
// .meta that is there but cannot be read, is no JSON text (cut short or
// empty), or whose fields are missing or of another type, is its run's and
// not a missing one: the report waits for it.
bool ReportUploader::readMeta(const ReportDatabase::Report& report, Meta& meta, std::string& why) const
{
    meta = Meta{};
    const auto unknownRun = [&] {
        meta.ofItsRun = false;
        const auto format = options_.annotations.find("format");
        if (format != options_.annotations.end())
            meta.annotations.insert(*format);
        return true;
    };
    if (report.metaPath.empty())
        return unknownRun();
    std::string text;
    const WholeFile::Outcome read = WholeFile::read(report.metaPath, text, why);
    if (read == WholeFile::Outcome::Failed)
        return false;
    if (read == WholeFile::Outcome::Absent)
        return unknownRun();
    const auto document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        why = "not JSON";
        return false;
    }
    if (!document.is_object()) {
        why = "not a JSON object";
        return false;
    }
    // The fields are read as the capture writes them: "annotations" an
    // object of texts, "attachments" an array of texts. Any other shape is
    // not read as empty fields: the run's annotations would be lost.
    const auto found = document.find("annotations");
    if (found == document.end() || !found->is_object()
        || !std::all_of(found->begin(), found->end(), [](const auto& value) { return value.is_string(); })) {
        why = "\"annotations\" is not an object of texts";
        return false;
    }
    const auto files = document.find("attachments");
    if (files == document.end() || !files->is_array()
        || !std::all_of(files->begin(), files->end(), [](const auto& path) { return path.is_string(); })) {
        why = "\"attachments\" is not an array of texts";
        return false;
    }
    for (const auto& [key, value] : found->items())
        meta.annotations[key] = value.get<std::string>();
    for (const auto& path : *files)
        meta.attachments.push_back(path.get<std::string>());
    return true;
}

bool ReportUploader::isAllowedUrl(const std::string& url, std::string& reason)
{
    const auto parts = lumora::uri::parse(url);
    if (!parts) {
        reason = "not a URL";
        return false;
    }
    // The HTTP client takes the scheme in any letter case.
    if (lumora::uri::hasScheme(*parts, "https") && !parts->host.empty())
        return true;
    if (!lumora::uri::hasScheme(*parts, "http")) {
        reason = "neither https nor http";
        return false;
    }
    boost::system::error_code ec;
    const auto address = boost::asio::ip::make_address(parts->host, ec);
    if (ec || !address.is_loopback()) {
        reason = "plain http to an address that is not loopback";
        return false;
    }
    return true;
}

bool ReportUploader::mayAttemptNow(std::int64_t last, std::int64_t now) const
{
    return options_.noRateLimit || last > now || now - last >= rateLimitSeconds;
}

void ReportUploader::pass()
{
    std::unique_ptr<ReportDatabase::UploadLock> lock;
    std::string unlockable;
    const auto deadline = std::chrono::steady_clock::now() + lockWait;
    while (!(lock = database_.tryLockForUpload(unlockable))) {
        // Only a lock another upload holds is waited for.
        if (!unlockable.empty()) {
            complain(unlockable + "; reports stay pending");
            return;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            complain("the database is locked by another upload; reports stay pending");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Taken away whether uploads are on or not, so that they do not pile up.
    const auto leftovers = database_.removeLeftovers();
    for (const auto& path : leftovers.metas)
        complain("removed " + path + ": a .meta without its dump, which never came or was removed");
    for (const auto& path : leftovers.temporaries)
        complain("removed " + path + ": a temporary file of a writer that ended before its rename");
    const auto pending = database_.pendingReports();
    if (!pending.ok || pending.reports.empty())
        return;
    // Settings that cannot be read are no consent.
    const auto settings = database_.settings();
    if (!settings.known()) {
        complain(settings.problem + "; uploads are off and reports stay pending");
        return;
    }
    if (!settings.uploadsEnabled)
        return;
    std::string reason;
    if (!isAllowedUrl(options_.url, reason)) {
        complain("reports are not sent to \"" + options_.url + "\": " + reason);
        return;
    }
    for (const auto& report : pending.reports) {
        const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
        const auto current = database_.settings();
        if (!current.known()) {
            complain(current.problem + "; report " + report.id + " stays pending");
            return;
        }
        // Consent withdrawn during the pass holds back what is left of it.
        if (!current.uploadsEnabled)
            return;
        if (!mayAttemptNow(current.lastUploadAttempt, now)) {
            complain("upload rate limit reached; report " + report.id + " stays pending");
            return;
        }
        // A report whose dump or .meta cannot be read now makes no attempt,
        // so that it neither goes without its run's annotations nor holds
        // back the reports after it. A dump gone since the listing is no
        // report any more: there is nothing to send or to keep.
        std::string dump;
        std::string unreadable;
        const WholeFile::Outcome dumpRead = WholeFile::read(report.dumpPath, dump, unreadable);
        if (dumpRead == WholeFile::Outcome::Absent)
            continue;
        if (dumpRead == WholeFile::Outcome::Failed) {
            complain("report " + report.id + " stays pending: " + report.dumpPath + " cannot be read: " + unreadable);
            continue;
        }
        Meta meta;
        if (!readMeta(report, meta, unreadable)) {
            complain("report " + report.id + " stays pending: " + report.metaPath + " cannot be read: " + unreadable);
            continue;
        }
        // An attempt that cannot be counted is not made: the rate limit would
        // not hold.
        std::string unrecorded;
        if (!database_.setLastUploadAttempt(now, &unrecorded)) {
            complain("the upload attempt cannot be recorded (" + unrecorded + "); report " + report.id
                + " stays pending");
            return;
        }
        std::string failure;
        if (upload(report, meta, dump, failure)) {
            if (!database_.moveToCompleted(report.id))
                complain("report " + report.id + " was sent but could not be moved to completed");
        } else {
            complain("report " + report.id + " not sent: " + failure);
        }
    }
}

bool ReportUploader::upload(
    const ReportDatabase::Report& report, const Meta& meta, const std::string& dump, std::string& failure) const
{
    if (!meta.ofItsRun)
        complain("report " + report.id + " has no readable .meta: sent without the annotations and attachments "
            "of its run");

    MultipartForm form;
    for (const auto& [key, value] : meta.annotations)
        form.addField(key, value);
    form.addFile("upload_file_minidump", report.id + ".dmp", "application/octet-stream", dump);
    for (const auto& path : meta.attachments) {
        std::string content;
        std::string why;
        const WholeFile::Outcome read
            = WholeFile::read(path, content, why, std::numeric_limits<std::size_t>::max(), WholeFile::Links::Follow);
        // A file that is not there has nothing to send; one that is there
        // and cannot be read (a link to nothing among them) is told.
        if (read == WholeFile::Outcome::Read)
            form.addFile(fileName(path), fileName(path), "application/octet-stream", content);
        else if (read == WholeFile::Outcome::Failed)
            complain("report " + report.id + " is sent without its attachment " + path + ": " + why);
    }

    auto settings = std::make_shared<lumora::http::HttpConnectionSettings>();
    settings->proxy.enabled = false;
    settings->openTimeout = requestBound;
    settings->readTimeout = requestBound;
    settings->maxBodySize = 64 * 1024;
    lumora::http::HttpRequest request(settings, lumora::http::HeaderList{}, nullptr);
    // A redirect (a 307 posts the report again) goes only where the upload
    // address itself could.
    std::string refused;
    request.setRedirectCheck([&refused](const std::string& target) {
        std::string reason;
        if (isAllowedUrl(target, reason))
            return true;
        refused = "redirect to \"" + lumora::http::RedactUrl(target) + "\" refused: " + reason;
        return false;
    });
    const lumora::http::HeaderList headers = {{"Content-Type", form.contentType()}};
    if (request.perform(options_.url, lumora::http::CookieMap{}, headers,
            static_cast<int>(boost::beast::http::verb::post), form.body()))
        return true;
    if (!refused.empty()) {
        failure = refused;
        return false;
    }
    const auto& error = request.error();
    // Any 2xx status is an acceptance.
    if (error.category() == lumora::http::detail::get_http_category() && error.value() >= 200 && error.value() < 300)
        return true;
    failure = error.message() + " (" + std::to_string(error.value()) + ")";
    return false;
}

} // namespace Platform::Crash
