#pragma once

#include <boost/filesystem/path.hpp>
#include <boost/optional/optional.hpp>

#include <string>

// Entry names and modes shared by the 7z and zip extraction.
namespace lumora::archive {

// The name with invalid UTF-8 sequences and encoded surrogates left out.
std::string validUtf8(const std::string& bytes);
// Each byte one character, as zip names without the UTF-8 flag are read.
std::string latin1ToUtf8(const std::string& bytes);

// The entry's path below the target folder, or none when the name could lead
// outside it or to another file: an empty name, "/" or "\\" first, a drive
// as the first component ("C:"), any ".." component, or a NUL anywhere (the
// file is opened by a C string). "/" and "\\" both separate.
boost::optional<boost::filesystem::path> entryPath(const boost::filesystem::path& target, const std::string& name);

// A zip name ending in "/" or "\\" names a folder.
bool namesFolder(const std::string& name);

// Permission bits of an extracted file: no type or set-id bits, never
// writable by others, and the process umask applied as for any new file.
unsigned outputMode(unsigned mode);

std::string unsafeNameMessage(const std::string& name);
std::string unsupportedTypeMessage(const std::string& name);
std::string permissionsMessage(int error);

} // namespace lumora::archive
