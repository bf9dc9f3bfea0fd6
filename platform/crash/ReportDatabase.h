#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Platform::Crash {

// A folder of crash reports: pending/ and completed/, each report a pair
// <id>.dmp and <id>.meta (the report is complete once its .dmp exists), and
// settings.json with the upload switch and the time of the last upload
// attempt. Folders are made with mode 0700, files with 0600.
class ReportDatabase {
public:
    struct Report {
        std::string id;
        std::string dumpPath;
        std::string metaPath; // empty when the report has no .meta
    };

    // One listing and whether it could be read.
    struct Listing {
        bool ok = false;
        std::vector<Report> reports; // oldest first
    };

    struct Settings {
        bool uploadsEnabled = false;
        std::int64_t lastUploadAttempt = 0; // seconds since the epoch
    };

    // Held for one upload pass; the kernel drops it when the process ends.
    class UploadLock {
    public:
        explicit UploadLock(int fd);
        ~UploadLock();
        UploadLock(const UploadLock&) = delete;
        UploadLock& operator=(const UploadLock&) = delete;

    private:
        int fd_;
    };

    // Opens the database at folder, creating what is missing; false (and
    // closed) when that fails.
    bool open(const std::string& folder);
    bool isOpen() const { return !folder_.empty(); }
    const std::string& folder() const { return folder_; }
    std::string pendingFolder() const;
    std::string completedFolder() const;

    Listing pendingReports() const;
    Listing completedReports() const;

    // The stored settings; the defaults where settings.json cannot be read.
    Settings settings() const;
    // Replaces settings.json whole (a new file renamed over it).
    bool writeSettings(const Settings& settings);
    bool setUploadsEnabled(bool enabled);
    bool setLastUploadAttempt(std::int64_t seconds);
    // Removes settings.json, whose defaults (uploads off) then hold; true when
    // it is gone.
    bool removeSettings();

    // Moves the report's .dmp and, when there is one, its .meta to completed/.
    bool moveToCompleted(const std::string& id);

    // The exclusive lock of an upload pass, or nullptr while another holds it.
    std::unique_ptr<UploadLock> tryLockForUpload() const;

private:
    Listing list(const std::string& folder) const;

    std::string folder_;
};

} // namespace Platform::Crash
