#include "PredictorRows.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lumora::docshrink {

namespace {

constexpr uint64_t noRow = 0;

// The filters qpdf can decode, by their full names; qpdf decodes none of a
// stream with any other.
std::optional<std::string> knownFilter(const std::string& name)
{
    static const std::map<std::string, std::string> abbreviations{{"/AHx", "/ASCIIHexDecode"},
        {"/A85", "/ASCII85Decode"}, {"/LZW", "/LZWDecode"}, {"/Fl", "/FlateDecode"}, {"/RL", "/RunLengthDecode"},
        {"/CCF", "/CCITTFaxDecode"}, {"/DCT", "/DCTDecode"}};
    static const std::set<std::string> known{"/Crypt", "/FlateDecode", "/LZWDecode", "/RunLengthDecode",
        "/DCTDecode", "/ASCII85Decode", "/ASCIIHexDecode"};
    const auto abbreviation = abbreviations.find(name);
    const std::string full = abbreviation == abbreviations.end() ? name : abbreviation->second;
    if (!known.count(full))
        return std::nullopt;
    return full;
}

// An integer parameter as qpdf takes it: clamped to an int.
int64_t clampedInt(QPDFObjectHandle value)
{
    const long long number = value.getIntValue();
    return std::clamp<long long>(number, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

struct Parameters {
    bool decodable = true;
    int64_t predictor = 1;
    int64_t columns = 1;
    int64_t colors = 1;
    int64_t bitsPerComponent = 8;
};

// What qpdf's Flate and LZW filters read of their parameters: a parameter of
// another type, or a predictor or EarlyChange it does not know, leaves the
// stream undecodable; anything but a dictionary is no parameters.
Parameters readParameters(QPDFObjectHandle parameters, bool lzw)
{
    Parameters read;
    if (!parameters.isDictionary())
        return read;
    for (auto& item : parameters.ditems()) {
        const std::string& key = item.first;
        QPDFObjectHandle value = item.second;
        if (value.isNull())
            continue; // qpdf takes a null entry for an absent one
        if (key == "/Predictor" || key == "/Columns" || key == "/Colors" || key == "/BitsPerComponent"
            || (lzw && key == "/EarlyChange")) {
            if (!value.isInteger()) {
                read.decodable = false;
                continue;
            }
        }
        if (key == "/Predictor") {
            read.predictor = clampedInt(value);
            if (!(read.predictor == 1 || read.predictor == 2 || (read.predictor >= 10 && read.predictor <= 15)))
                read.decodable = false;
        } else if (key == "/Columns") {
            read.columns = clampedInt(value);
        } else if (key == "/Colors") {
            read.colors = clampedInt(value);
        } else if (key == "/BitsPerComponent") {
            read.bitsPerComponent = clampedInt(value);
        } else if (lzw && key == "/EarlyChange") {
            const int64_t early = clampedInt(value);
            if (early != 0 && early != 1)
                read.decodable = false;
        }
    }
    if (read.predictor > 1 && read.columns == 0)
        read.decodable = false;
    return read;
}

// The bytes of one row the predictor holds; none where qpdf refuses the
// parameters before it takes a row. A product past 64 bits counts as the
// largest row.
uint64_t rowBytes(const Parameters& read)
{
    const bool png = read.predictor >= 10;
    if (read.predictor < 2 || read.columns < 1 || read.colors < 1)
        return noRow;
    const int64_t bits = read.bitsPerComponent;
    if (png ? !(bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16) : (bits < 1 || bits > 64))
        return noRow;
    const uint64_t columnBits = static_cast<uint64_t>(read.columns) * static_cast<uint64_t>(bits);
    const uint64_t colors = static_cast<uint64_t>(read.colors);
    if (colors > (std::numeric_limits<uint64_t>::max() - 7) / columnBits)
        return std::numeric_limits<uint64_t>::max();
    return (columnBits * colors + 7) / 8;
}

} // namespace

uint64_t PredictorRows::longestRowBytes(QPDFObjectHandle dictionary)
{
    // The filters and their parameters as qpdf pairs them: one dictionary
    // for every filter, an array entry by entry, an empty array as none.
    QPDFObjectHandle filter = dictionary.getKey("/Filter");
    std::vector<QPDFObjectHandle> names;
    if (filter.isName())
        names.push_back(filter);
    else if (filter.isArray())
        names = filter.getArrayAsVector();
    else
        return noRow;
    std::vector<std::string> filters;
    for (auto& name : names) {
        if (!name.isName())
            return noRow;
        const std::optional<std::string> known = knownFilter(name.getName());
        if (!known)
            return noRow;
        filters.push_back(*known);
    }
    if (filters.empty())
        return noRow;
    QPDFObjectHandle parameters = dictionary.getKey("/DecodeParms");
    std::vector<QPDFObjectHandle> parametersByFilter;
    if (parameters.isArray() && parameters.getArrayNItems() > 0)
        parametersByFilter = parameters.getArrayAsVector();
    else
        parametersByFilter.assign(filters.size(), parameters.isArray() ? QPDFObjectHandle::newNull() : parameters);
    if (parametersByFilter.size() != filters.size())
        return noRow;

    uint64_t longest = noRow;
    for (size_t i = 0; i < filters.size(); ++i) {
        const bool lzw = filters[i] == "/LZWDecode";
        if (!lzw && filters[i] != "/FlateDecode")
            continue;
        const Parameters read = readParameters(parametersByFilter[i], lzw);
        if (!read.decodable)
            return noRow;
        longest = std::max(longest, rowBytes(read));
    }
    return longest;
}

} // namespace lumora::docshrink
