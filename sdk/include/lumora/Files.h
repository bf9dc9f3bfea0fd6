#pragma once

#include <boost/filesystem/path.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/system/error_code.hpp>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <sys/stat.h>

// The SDK's file functions. A path in a std::string or a boost path is the
// file system's own bytes and reaches the system unchanged (on Linux a name
// need not be UTF-8); wide paths are converted with wideToFileName.
namespace lumora {

void fclose_(FILE* file);

// Creates the missing parent folders, then opens the file. An empty handle
// means failure; errorOut then receives the errno value.
boost::shared_ptr<FILE> dt_fopen(const std::string& path, const std::string& mode, int* errorOut = nullptr);
boost::shared_ptr<FILE> dt_fopen(const std::wstring& path, const std::string& mode, int* errorOut = nullptr);
boost::shared_ptr<FILE> dt_fopen(const std::wstring& path, const std::wstring& mode, int* errorOut = nullptr);

// Opens an existing regular file for reading. The open never waits (a FIFO
// swapped in for the file has no writer to wait for) and the descriptor itself
// is checked, so nothing but a regular file is ever read. Anything else gives
// an empty handle with errorOut EINVAL (EISDIR for a folder), or the errno of
// the failed open or fstat; statusOut receives the file's status, descriptorOut the
// descriptor the handle reads (the handle's to close).
boost::shared_ptr<FILE> openRegularFile(const std::string& path, int* errorOut = nullptr,
    struct stat* statusOut = nullptr, int* descriptorOut = nullptr);

// How renameNoReplace gave the entry its new name: a rename moves it, a link
// (where the file system cannot rename without replacing) names it anew.
enum class Renaming { Failed, Renamed, Linked };

// Gives the entry at from the name to, never replacing anything there nor
// writing through it: a taken name, a dangling link included, fails with
// EEXIST. On failure errno tells why and from stays as it was.
Renaming renameNoReplace(const std::string& from, const std::string& to);

// Whether an entry stands at path (with followLinks, what a link there
// leads to): true when one does, false when none does (no entry, or a file
// where a folder should be on the way), none with errno set when the
// look-up fails otherwise (a loop of links, no search permission, a name too
// long, an I/O error): what stands there is not known.
std::optional<bool> entryExists(const boost::filesystem::path& path, bool followLinks = false);

bool createParentDirectories(const std::wstring& path);
bool createParentDirectories(const boost::filesystem::path& path);
bool createDirectories(const boost::filesystem::path& directory);
bool createFile(const boost::filesystem::path& path, boost::system::error_code& ec);
bool createFile(const boost::filesystem::path& path);
// The rest of file, from where it stands to its end; empty with error set
// (the errno of the read, EIO when none was given) when a read fails.
std::vector<std::uint8_t> readFile(FILE* file, std::error_code& error);

// The names in the folder open at fd, "." and ".." left out, read through a
// descriptor of their own (fd keeps its place). False, with errno, when the
// folder could not be opened or read to its end: a listing cut short is no
// listing.
bool folderNames(int fd, std::vector<std::string>& names);

std::wstring sanitizeFileName(const std::wstring& name, bool isDirectory);
std::string sanitizeFileName(const std::string& name, bool isDirectory);
std::wstring sanitizeDirectoryName(const std::wstring& name);
std::string replaceInvalidFileNameChars(const std::string& name);
std::wstring ensureLeadingDot(const std::wstring& extension);

boost::filesystem::path uniqueTempPath(const std::string& extension);
boost::filesystem::path partFilePath(const boost::filesystem::path& target);
boost::filesystem::path fitPathLength(const boost::filesystem::path& path, const std::wstring& suffix);
std::wstring shortenFileName(const std::wstring& name, int count);
// The first of "name.ext", "name (2).ext", ... that nothing stands at (a link
// to nothing counts as there); empty with errno set when none is free or a
// name cannot be looked up.
boost::filesystem::path freeOutputPath(
    const boost::filesystem::path& directory, const std::wstring& baseName, const std::wstring& extension);
boost::filesystem::path freeOutputPath(
    const boost::filesystem::path& directory, const std::string& baseName, const std::string& extension);

} // namespace lumora
