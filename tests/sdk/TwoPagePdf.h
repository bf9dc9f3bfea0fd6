#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "RandomBytes.h"

namespace lumora::test {

// An object numbered `number` at the end of the document, its offset kept.
inline void appendObject(std::string& document, std::vector<std::size_t>& offsets, int number, const std::string& body)
{
    offsets.resize(std::max<std::size_t>(offsets.size(), static_cast<std::size_t>(number) + 1));
    offsets[static_cast<std::size_t>(number)] = document.size();
    document += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
}

// The cross-reference table of the objects at offsets (object 0 free), the
// trailer naming object 1 as the root and the end of the file; returns where
// the table starts.
inline std::size_t appendCrossReference(std::string& document, const std::vector<std::size_t>& offsets)
{
    const std::size_t start = document.size();
    document += "xref\n0 " + std::to_string(offsets.size()) + "\n0000000000 65535 f \n";
    for (std::size_t i = 1; i < offsets.size(); ++i) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offsets[i]);
        document += entry;
    }
    document += "trailer\n<< /Size " + std::to_string(offsets.size()) + " /Root 1 0 R >>\nstartxref\n"
        + std::to_string(start) + "\n%%EOF\n";
    return start;
}

struct Document {
    std::string bytes;
    // Where the second page's image data starts, and its length.
    std::size_t secondImage = 0;
    std::size_t imageBytes = 0;
    // Where the second page's object starts.
    std::size_t secondPage = 0;
    std::size_t crossReference = 0;
};

// Two pages, each drawing an RGB image of its own of side x side samples of
// noise (seeds firstSeed and the one after), with a plain cross-reference table.
inline Document twoPageDocument(int side = 64, unsigned firstSeed = 1)
{
    Document document;
    document.imageBytes = static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 3;
    std::string& bytes = document.bytes;
    std::vector<std::size_t> offsets;
    bytes = "%PDF-1.4\n";
    appendObject(bytes, offsets, 1, "<< /Type /Catalog /Pages 2 0 R >>");
    appendObject(bytes, offsets, 2, "<< /Type /Pages /Kids [3 0 R 6 0 R] /Count 2 >>");
    const std::string contents = "q 100 0 0 100 0 0 cm /Im1 Do Q";
    for (int page = 0; page < 2; ++page) {
        const int first = 3 + 3 * page;
        if (page == 1)
            document.secondPage = bytes.size();
        appendObject(bytes, offsets, first,
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources << /XObject << /Im1 "
                + std::to_string(first + 2) + " 0 R >> >> /Contents " + std::to_string(first + 1) + " 0 R >>");
        appendObject(bytes, offsets, first + 1,
            "<< /Length " + std::to_string(contents.size()) + " >>\nstream\n" + contents + "\nendstream");
        const std::string head = "<< /Type /XObject /Subtype /Image /Width " + std::to_string(side) + " /Height "
            + std::to_string(side) + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Length "
            + std::to_string(document.imageBytes) + " >>\nstream\n";
        if (page == 1)
            document.secondImage = bytes.size() + std::to_string(first + 2).size() + 7 + head.size();
        appendObject(bytes, offsets, first + 2,
            head + randomBytes(document.imageBytes, firstSeed + static_cast<unsigned>(page)) + "\nendstream");
    }
    document.crossReference = appendCrossReference(bytes, offsets);
    return document;
}

} // namespace lumora::test
