// The picture decoder tells how it reads numbers as each small picture
// starts: a line "<pid> <decimal point> <OpenMP wait policy or ->" added to the file
// LUMORA_NUMBERS_REPORT names. Linked into a build of the decoder program,
// whose fmemopen of a picture's bytes comes here.
#include <dlfcn.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

extern "C" FILE* fmemopen(void* buffer, size_t size, const char* mode)
{
    using Open = FILE* (*)(void*, size_t, const char*);
    static const auto real = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "fmemopen"));
    if (const char* path = std::getenv("LUMORA_NUMBERS_REPORT")) {
        if (FILE* report = std::fopen(path, "a")) {
            const char* policy = std::getenv("OMP_WAIT_POLICY");
            std::fprintf(report, "%d %s %s\n", static_cast<int>(::getpid()), std::localeconv()->decimal_point,
                policy && *policy ? policy : "-");
            std::fclose(report);
        }
    }
    return real(buffer, size, mode);
}
