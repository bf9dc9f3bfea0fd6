/*
 * Turns entry names and modes read from an archive into paths, permission bits and messages for
 * the extraction code. Names are first brought to UTF-8, then entryPath() joins them to the target
 * folder component by component or refuses them.
 */
#include "archive/EntryName.h"

#include "lumora/FormatSafe.h"

#include <boost/locale/encoding_utf.hpp>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace fs = boost::filesystem;

namespace lumora::archive {

namespace {

unsigned processUmask()
{
    // Read without changing it: umask() itself can only be read by setting it,
    // which would race with files created meanwhile on other threads.
    std::ifstream status("/proc/self/status");
    // The value is octal text: "Umask:" followed by a tab and 0022 is read in base 8 as 022,
    // strtoul skipping the tab.
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, 6, "Umask:") == 0)
            return static_cast<unsigned>(std::strtoul(line.c_str() + 6, nullptr, 8)) & 0777u;
    }
    // Fallback when no such line could be read: the mask is set to 022 for a moment and put back
    // at once.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask & 0777u;
}

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

bool isDrive(const std::string& component)
{
    if (component.size() < 2 || component[1] != ':')
        return false;
    const char letter = component[0];
    return (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
}

// Whether `path` lies below `target` once both are normalised.
bool staysBelow(const fs::path& target, const fs::path& path)
{
    // Works on the text of the paths alone, so the entry need not exist yet. For target "out",
    // "out/a" gives "a", while "other" gives "../other" and is refused.
    const fs::path relative = path.lexically_normal().lexically_relative(target.lexically_normal());
    return !relative.empty() && *relative.begin() != "..";
}

} // namespace

std::string validUtf8(const std::string& bytes)
{
    // The skip method drops malformed sequences and encoded surrogates alike.
    return boost::locale::conv::utf_to_utf<char>(bytes, boost::locale::conv::skip);
}

std::string latin1ToUtf8(const std::string& bytes)
{
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const unsigned char c : bytes) {
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else {
            // Two bytes carry the upper two and lower six bits: 0xE9 becomes 0xC3 0xA9.
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

boost::optional<fs::path> entryPath(const fs::path& target, const std::string& name)
{
    // The file is opened by a C string, which would end at a NUL.
    if (name.empty() || isSeparator(name.front()) || name.find('\0') != std::string::npos)
        return boost::none;
    fs::path path = target;
    std::size_t start = 0;
    bool first = true;
    // With `<=` a trailing separator yields one last empty component, which is skipped below: "a/"
    // gives "a" and then "".
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !isSeparator(name[end]))
            ++end;
        const std::string component = name.substr(start, end - start);
        if (component == ".." || (first && isDrive(component)))
            return boost::none;
        if (!component.empty() && component != ".")
            path /= component;
        first = false;
        start = end + 1;
    }
    // A name such as "." adds no component and yields the target itself, which staysBelow() is not
    // asked about.
    if (path != target && !staysBelow(target, path))
        return boost::none;
    return path;
}

bool namesFolder(const std::string& name)
{
    return !name.empty() && isSeparator(name.back());
}

unsigned outputMode(unsigned mode)
{
    // With a umask of 022, 0777 becomes 0755 and 0666 becomes 0644.
    return mode & 0777u & ~0002u & ~processUmask();
}

std::string unsafeNameMessage(const std::string& name)
{
    std::string shown = name;
    // Each NUL becomes a backslash and a zero, so the message is not cut short there; the search
    // resumes after these two characters.
    for (std::size_t at = shown.find('\0'); at != std::string::npos; at = shown.find('\0', at + 2))
        shown.replace(at, 1, "\\0");
    return formatSafe("unsafe entry name '%1%'", shown);
}

std::string unsupportedTypeMessage(const std::string& name)
{
    return formatSafe("unsupported entry type '%1%'", name);
}

std::string permissionsMessage(int error)
{
    return formatSafe("permissions error: %1%", std::strerror(error));
}

} // namespace lumora::archive
