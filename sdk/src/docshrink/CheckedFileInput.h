#pragma once

#include <qpdf/FileInputSource.hh>

#include <cstddef>
#include <cstdio>
#include <string>

namespace lumora::docshrink {

// The input file as qpdf reads it, keeping the first read that failed. qpdf
// takes a failed read for damage: it warns and mends the document from the
// bytes it could read around it.
class CheckedFileInput : public FileInputSource {
public:
    // The file stays open, its owner's to close.
    CheckedFileInput(const std::string& name, FILE* file);

    size_t read(char* buffer, size_t length) override;
    qpdf_offset_t findAndSkipNextEOL() override;

    // The errno of the first read of the file that failed (EIO when the
    // C library gave none); 0 while none did.
    int readError() const;

private:
    void keepError();

    FILE* file_;
    int error_ = 0;
};

} // namespace lumora::docshrink
