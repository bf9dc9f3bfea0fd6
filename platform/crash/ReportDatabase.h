#pragma once

#include "lumora/OwnedFd.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Platform::Crash {

// A folder of crash reports: pending/ and completed/, each report a pair
// <id>.dmp and <id>.meta (the report is complete once its .dmp exists), and
// settings.json with the upload switch and the time of the last upload
// attempt. Folders are made with mode 0700, files with 0600. The program and
// the crash handler both change settings.json; each change is made under an
// flock on settings.lock, so that neither loses the other's.
class ReportDatabase {
public:
    struct Report {
        std::string id;
        std::string dumpPath;
        // Empty when nothing is at <id>.meta; set for anything there, even
        // what is no file or cannot be read.
        std::string metaPath;
    };

    // What removeLeftovers took away, as paths.
    struct Leftovers {
        // .meta files without a dump: the crash that wrote one died before
        // its dump was whole, or the dump was removed.
        std::vector<std::string> metas;
        // Temporary files of writers that died before their rename.
        std::vector<std::string> temporaries;
    };

    // How long a crash takes at most to write its report: a .meta without a
    // dump, or a temporary file of a crash, older than this has no writer.
    static constexpr std::int64_t leftoverAgeSeconds = 24 * 3600;

    // One listing and whether it could be read.
    struct Listing {
        bool ok = false;
        std::vector<Report> reports; // oldest first
    };

    struct Settings {
        bool uploadsEnabled = false;
        std::int64_t lastUploadAttempt = 0; // seconds since the epoch
        // Why settings.json is there but cannot be read, is no JSON object
        // or holds a field of another type; empty when the values are the
        // stored ones (or the defaults, without a settings.json). Unknown
        // settings read as the defaults, so uploads are off.
        std::string problem;

        bool known() const { return problem.empty(); }
    };

    // Held for one upload pass; the kernel drops it when the process ends.
    class UploadLock {
    public:
        explicit UploadLock(int fd);
        UploadLock(const UploadLock&) = delete;
        UploadLock& operator=(const UploadLock&) = delete;

    private:
        lumora::OwnedFd fd_;
    };

    // Whether folder can be a database: an absolute path without ".."
    // components. Any other one would be read against the working folder or
    // lead out of the folder it names.
    static bool isUsableFolder(const std::string& folder);

    // Opens the database at folder, creating what is missing; false (and
    // closed) when that fails or the folder is not usable.
    bool open(const std::string& folder);
    bool isOpen() const { return !folder_.empty(); }
    const std::string& folder() const { return folder_; }
    std::string pendingFolder() const;
    std::string completedFolder() const;

    Listing pendingReports() const;
    Listing completedReports() const;

    // The stored settings; the defaults without a settings.json.
    Settings settings() const;
    // Each replaces settings.json whole (a new file renamed over it) with one
    // field changed and every other member, known to this release or not,
    // kept. False, with failure saying why, when it cannot be written, or when
    // the settings are unknown: the file is then left as it is, since its
    // other members cannot be kept.
    bool setUploadsEnabled(bool enabled, std::string* failure = nullptr);
    bool setLastUploadAttempt(std::int64_t seconds, std::string* failure = nullptr);
    // Removes settings.json, whose defaults (uploads off) then hold; true when
    // it is gone.
    bool removeSettings(std::string* failure = nullptr);
    std::string settingsPath() const;

    // Moves the report's .dmp and, when there is one, its .meta to completed/.
    bool moveToCompleted(const std::string& id);

    // Removes what no writer will finish, in both folders: a .meta whose
    // dump is not there and a crash's <id>.meta.tmp or <id>.dmp.tmp, once
    // older than leftoverAgeSeconds (a crash writing its report now keeps
    // them); a settings.json.XXXXXX, under the settings lock which its writer
    // held. A .meta left in pending/ beside its dump in completed/ (a move
    // cut short) goes to completed/. Only regular files are taken. Meant to
    // run under the upload lock, which every move holds.
    Leftovers removeLeftovers() const;

    // The exclusive lock of an upload pass, or nullptr: with failure empty
    // while another holds it, else with failure saying why it cannot be taken
    // (<folder>/lock cannot be opened or locked).
    std::unique_ptr<UploadLock> tryLockForUpload(std::string& failure) const;

private:
    Listing list(const std::string& folder) const;
    std::string settingsLockPath() const;
    // The settings and, when they are known, the JSON object they were read
    // from (the defaults' without a settings.json).
    Settings readSettings(nlohmann::json& document) const;
    // Under the settings lock: reads the settings, lets change alter the
    // document read and writes it back, unless they are unknown.
    template <typename Change>
    bool changeSettings(Change change, std::string* failure);
    bool writeSettings(const nlohmann::json& document, std::string* failure);

    std::string folder_;
};

} // namespace Platform::Crash
