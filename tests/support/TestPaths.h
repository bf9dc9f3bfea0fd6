#pragma once

// Paths into the build and source trees for tests. They are found at run time
// from the test program's own place, so no absolute path is compiled in and a
// clone in another folder reuses the compiler cache's objects.

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

namespace lumora::test {

namespace detail {

[[noreturn]] inline void pathsFailed(const char* what)
{
    std::fprintf(stderr, "test paths: %s\n", what);
    std::abort();
}

} // namespace detail

// The build tree's root: the nearest folder above this program holding CMakeCache.txt.
inline const std::string& buildRoot()
{
    static const std::string root = [] {
        char buffer[PATH_MAX];
        const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        if (length <= 0)
            detail::pathsFailed("cannot read /proc/self/exe");
        std::string dir(buffer, static_cast<std::size_t>(length));
        for (auto slash = dir.rfind('/'); slash != std::string::npos && slash > 0; slash = dir.rfind('/')) {
            dir.resize(slash);
            if (std::ifstream(dir + "/CMakeCache.txt").good())
                return dir;
        }
        detail::pathsFailed("no CMakeCache.txt above the test program");
    }();
    return root;
}

// The source tree's root, as the build tree's cache names it.
inline const std::string& sourceRoot()
{
    static const std::string root = [] {
        std::ifstream cache(buildRoot() + "/CMakeCache.txt");
        const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
        for (std::string line; std::getline(cache, line);) {
            if (line.compare(0, key.size(), key) == 0)
                return line.substr(key.size());
        }
        detail::pathsFailed("CMakeCache.txt names no source folder");
    }();
    return root;
}

inline std::string inBuildTree(const std::string& relative)
{
    return buildRoot() + "/" + relative;
}

inline std::string inSourceTree(const std::string& relative)
{
    return sourceRoot() + "/" + relative;
}

} // namespace lumora::test
