/*
 * Lets minizip work on archives through C stdio. openFile turns minizip's flags into an fopen mode
 * and returns the FILE* as the opaque stream; the other callbacks cast it back, so it must come
 * from openFile and not be used after closeFile.
 */
#include "archive/ZipFileFunctions.h"

#include <cstdio>
#include <sys/types.h>

namespace lumora::archive {

namespace {

// The C mode for minizip's open flags; none when no mode applies.
const char* openMode(int mode)
{
    // Both access bits are compared, so read-only matches only when the write bit is clear: read,
    // write and existing give 1|2|4 = 7, 7 & 3 = 3, and the next test picks "r+be".
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) == ZLIB_FILEFUNC_MODE_READ)
        return "rbe";
    // Tested before the create flag: with both set, the file keeps its contents, and a missing one
    // fails to open.
    if (mode & ZLIB_FILEFUNC_MODE_EXISTING)
        return "r+be";
    if (mode & ZLIB_FILEFUNC_MODE_CREATE)
        return "wbe";
    return nullptr;
}

voidpf openFile(voidpf, const void* name, int mode)
{
    const char* cMode = openMode(mode);
    if (!name || !cMode)
        return nullptr;
    return std::fopen(static_cast<const char*>(name), cMode);
}

uLong readFile(voidpf, voidpf stream, void* buffer, uLong size)
{
    return static_cast<uLong>(std::fread(buffer, 1, size, static_cast<FILE*>(stream)));
}

uLong writeFile(voidpf, voidpf stream, const void* buffer, uLong size)
{
    return static_cast<uLong>(std::fwrite(buffer, 1, size, static_cast<FILE*>(stream)));
}

ZPOS64_T tellFile(voidpf, voidpf stream)
{
    // A failed ftello returns -1, which the cast turns into the largest ZPOS64_T.
    return static_cast<ZPOS64_T>(::ftello(static_cast<FILE*>(stream)));
}

long seekFile(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    int whence = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: whence = SEEK_SET; break;
    case ZLIB_FILEFUNC_SEEK_CUR: whence = SEEK_CUR; break;
    case ZLIB_FILEFUNC_SEEK_END: whence = SEEK_END; break;
    // An unknown origin fails before the stream is moved.
    default: return -1;
    }
    return ::fseeko(static_cast<FILE*>(stream), static_cast<off_t>(offset), whence) == 0 ? 0 : -1;
}

int closeFile(voidpf, voidpf stream)
{
    return std::fclose(static_cast<FILE*>(stream));
}

int fileError(voidpf, voidpf stream)
{
    return std::ferror(static_cast<FILE*>(stream));
}

} // namespace

zlib_filefunc64_def zipFileFunctions()
{
    zlib_filefunc64_def functions {};
    functions.zopen64_file = &openFile;
    functions.zread_file = &readFile;
    functions.zwrite_file = &writeFile;
    functions.ztell64_file = &tellFile;
    functions.zseek64_file = &seekFile;
    functions.zclose_file = &closeFile;
    functions.zerror_file = &fileError;
    functions.opaque = nullptr;
    return functions;
}

} // namespace lumora::archive
