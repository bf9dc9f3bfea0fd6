/*
 * Wraps qpdf's file reads to remember the first one that failed, which Docshrink asks for through
 * readError once qpdf has worked around it.
 */
#include "CheckedFileInput.h"

#include <cerrno>

namespace lumora::docshrink {

CheckedFileInput::CheckedFileInput(const std::string& name, FILE* file)
    : FileInputSource(name.c_str(), file, false)
    , file_(file)
{
}

size_t CheckedFileInput::read(char* buffer, size_t length)
{
    // Cleared so that keepError can't pick up an errno left by an earlier call.
    errno = 0;
    size_t got = 0;
    try {
        got = FileInputSource::read(buffer, length);
    } catch (...) {
        keepError();
        throw;
    }
    // A read that fails after some bytes gives them as a short read.
    if (got < length)
        keepError();
    return got;
}

qpdf_offset_t CheckedFileInput::findAndSkipNextEOL()
{
    errno = 0;
    try {
        const qpdf_offset_t found = FileInputSource::findAndSkipNextEOL();
        // Checked even on a normal return, as the offset doesn't tell of a failed read.
        keepError();
        return found;
    } catch (...) {
        keepError();
        throw;
    }
}

int CheckedFileInput::readError() const
{
    if (error_ == 0 && std::ferror(file_))
        return EIO;
    return error_;
}

void CheckedFileInput::keepError()
{
    // The stream's error flag stays set, so a later call must not replace the first errno.
    if (error_ == 0 && std::ferror(file_))
        error_ = errno != 0 ? errno : EIO;
}

} // namespace lumora::docshrink
