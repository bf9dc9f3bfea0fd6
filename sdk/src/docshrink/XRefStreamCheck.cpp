#include "XRefStreamCheck.h"

#include "PredictorRows.h"

#include "lumora/docshrink/BoundedPipeline.h"
#include "lumora/image/DecodeLimit.h"

#include <qpdf/QUtil.hh>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <set>
#include <vector>

namespace lumora::docshrink {

namespace {

// Decoded data may run this far past the entries it holds (padding, a
// predictor's last row) and still be read.
constexpr uint64_t slackBytes = 64 * 1024;

// qpdf looks for the header within the first bytes of the file only, and
// for startxref within the last ones.
constexpr size_t headerWindow = 1024;
constexpr qpdf_offset_t trailerWindow = 1054;

constexpr size_t chunkBytes = 64 * 1024;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether the value is, or holds, an indirect reference: qpdf would read the
// object it names from the part of the file it has read so far, which this
// check cannot do.
bool holdsReference(QPDFObjectHandle value)
{
    if (value.isIndirect())
        return true;
    if (value.isArray()) {
        for (auto& item : value.getArrayAsVector())
            if (holdsReference(item))
                return true;
    } else if (value.isDictionary()) {
        for (auto& item : value.getDictAsMap())
            if (holdsReference(item.second))
                return true;
    }
    return false;
}

bool hasFilter(QPDFObjectHandle filter)
{
    return !filter.isNull() && !(filter.isArray() && filter.getArrayNItems() == 0);
}

} // namespace

XRefStreamCheck::XRefStreamCheck(std::shared_ptr<InputSource> input)
    : input_(std::move(input))
{
    scratch_.setSuppressWarnings(true);
    scratch_.emptyPDF();
}

std::optional<std::string> XRefStreamCheck::refusal()
{
    findHeader();
    input_->seek(0, SEEK_END);
    end_ = input_->tell() - base_;
    std::optional<qpdf_offset_t> offset = startxref();
    if (!offset)
        return std::nullopt; // qpdf rebuilds the table, decoding no cross-reference stream
    std::set<qpdf_offset_t> visited;
    while (*offset != 0 && visited.insert(*offset).second) {
        const Step step = readSection(*offset);
        if (step == Step::Refused)
            return refusal_;
        if (step == Step::End)
            break;
    }
    return std::nullopt;
}

void XRefStreamCheck::findHeader()
{
    // The first "%PDF-" followed by a version; offsets count from there.
    std::string head(headerWindow + 32, '\0');
    input_->seek(0, SEEK_SET);
    head.resize(input_->read(&head[0], head.size()));
    for (size_t at = head.find("%PDF-"); at != std::string::npos && at + 5 <= headerWindow;
         at = head.find("%PDF-", at + 1)) {
        size_t i = at + 5;
        if (i >= head.size() || !isDigit(head[i]))
            continue;
        while (i < head.size() && isDigit(head[i]))
            ++i;
        if (i + 1 < head.size() && head[i] == '.' && isDigit(head[i + 1])) {
            base_ = static_cast<qpdf_offset_t>(at);
            return;
        }
    }
    base_ = 0;
}

std::optional<qpdf_offset_t> XRefStreamCheck::startxref()
{
    // The last "startxref" in the file's last bytes that a number follows.
    const qpdf_offset_t start = end_ > trailerWindow ? end_ - trailerWindow : 0;
    std::string tail(static_cast<size_t>(end_ - start), '\0');
    input_->seek(base_ + start, SEEK_SET);
    tail.resize(input_->read(&tail[0], tail.size()));
    for (size_t at = tail.rfind("startxref"); at != std::string::npos;
         at = at == 0 ? std::string::npos : tail.rfind("startxref", at - 1)) {
        seekTo(start + static_cast<qpdf_offset_t>(at));
        if (!token().isWord("startxref"))
            continue;
        const QPDFTokenizer::Token number = token();
        if (number.isInteger())
            return QUtil::string_to_ll(number.getValue().c_str());
    }
    return std::nullopt;
}

XRefStreamCheck::Step XRefStreamCheck::readSection(qpdf_offset_t& offset)
{
    if (!seekTo(offset))
        return Step::End;
    char c = 0;
    while (input_->read(&c, 1) == 1) {
        if (!QUtil::is_space(c)) {
            input_->unreadCh(c);
            break;
        }
    }
    char word[6] = {};
    const qpdf_offset_t at = input_->tell();
    input_->read(word, sizeof(word));
    if (std::strncmp(word, "xref", 4) == 0 && QUtil::is_space(word[4])) {
        input_->seek(at + 4, SEEK_SET);
        return readTable(offset);
    }
    return readStream(offset);
}

XRefStreamCheck::Step XRefStreamCheck::readTable(qpdf_offset_t& offset)
{
    // The trailer dictionary follows the table's entries, which hold no letters
    // but 'n' and 'f'.
    const char keyword[] = "trailer";
    const size_t keywordLength = sizeof(keyword) - 1;
    std::string window;
    qpdf_offset_t windowStart = input_->tell();
    std::vector<char> chunk(chunkBytes);
    qpdf_offset_t found = -1;
    while (found < 0) {
        input_->seek(windowStart + static_cast<qpdf_offset_t>(window.size()), SEEK_SET);
        const size_t got = input_->read(chunk.data(), chunk.size());
        if (got == 0)
            return Step::End;
        window.append(chunk.data(), got);
        const size_t at = window.find(keyword);
        if (at != std::string::npos) {
            found = windowStart + static_cast<qpdf_offset_t>(at);
        } else if (window.size() > keywordLength) {
            const size_t keep = keywordLength - 1;
            windowStart += static_cast<qpdf_offset_t>(window.size() - keep);
            window.erase(0, window.size() - keep);
        }
    }
    input_->seek(found + static_cast<qpdf_offset_t>(keywordLength), SEEK_SET);
    QPDFObjectHandle trailer;
    try {
        bool empty = false;
        trailer = QPDFObjectHandle::parse(input_, "trailer", tokenizer_, empty, nullptr, &scratch_);
    } catch (const std::exception&) {
        return Step::End;
    }
    if (!trailer.isDictionary())
        return Step::End;

    // A hybrid file's stream is read for its entries; the table's /Prev goes on.
    QPDFObjectHandle stream = trailer.getKey("/XRefStm");
    QPDFObjectHandle previous = trailer.getKey("/Prev");
    if (stream.isIndirect() || previous.isIndirect())
        return refuse("the cross-reference section at " + std::to_string(offset) + " cannot be checked");
    if (!stream.isNull()) {
        if (!stream.isInteger())
            return Step::End;
        qpdf_offset_t streamOffset = stream.getIntValue();
        const Step step = readStream(streamOffset);
        if (step != Step::Next)
            return step;
    }
    return previousSection(previous, offset);
}

// The section a /Prev names, or none (offset 0) without one.
XRefStreamCheck::Step XRefStreamCheck::previousSection(QPDFObjectHandle previous, qpdf_offset_t& offset)
{
    if (previous.isNull()) {
        offset = 0;
        return Step::Next;
    }
    if (!previous.isInteger())
        return Step::End;
    offset = previous.getIntValue();
    return Step::Next;
}

XRefStreamCheck::Step XRefStreamCheck::readStream(qpdf_offset_t& offset)
{
    if (!seekTo(offset))
        return Step::End;
    const QPDFTokenizer::Token number = token();
    const QPDFTokenizer::Token generation = token();
    if (!number.isInteger() || !generation.isInteger() || !token().isWord("obj"))
        return Step::End;
    QPDFObjectHandle dictionary;
    try {
        bool empty = false;
        dictionary = QPDFObjectHandle::parse(input_, "cross-reference stream", tokenizer_, empty, nullptr, &scratch_);
    } catch (const std::exception&) {
        return Step::End;
    }
    if (!dictionary.isDictionary() || !token().isWord("stream"))
        return Step::End;
    // The data starts after the end of line, or a carriage return alone,
    // past any other white space.
    char c = 0;
    while (input_->read(&c, 1) == 1) {
        if (c == '\n')
            break;
        if (c == '\r') {
            if (input_->read(&c, 1) == 1 && c != '\n')
                input_->unreadCh(c);
            break;
        }
        if (!QUtil::is_space(c)) {
            input_->unreadCh(c);
            break;
        }
    }
    const qpdf_offset_t dataStart = input_->tell();
    const int objectNumber = static_cast<int>(QUtil::string_to_ll(number.getValue().c_str()));
    QPDFObjectHandle type = dictionary.getKey("/Type");
    if (type.isIndirect())
        return refuse("cross-reference stream " + std::to_string(objectNumber) + " cannot be checked");
    if (!type.isNameAndEquals("/XRef"))
        return Step::End;
    const Step step = measure(dictionary, dataStart, objectNumber);
    if (step != Step::Next)
        return step;
    QPDFObjectHandle previous = dictionary.getKey("/Prev");
    return previousSection(previous, offset);
}

XRefStreamCheck::Step XRefStreamCheck::measure(QPDFObjectHandle dictionary, qpdf_offset_t dataStart, int number)
{
    const std::string name = "cross-reference stream " + std::to_string(number);
    for (const char* key : {"/W", "/Size", "/Index", "/Filter", "/DecodeParms", "/Prev"})
        if (holdsReference(dictionary.getKey(key)))
            return refuse(name + " cannot be checked");

    // What qpdf makes of the entries before it decodes the data; where it
    // gives up, it decodes nothing.
    QPDFObjectHandle widths = dictionary.getKey("/W");
    QPDFObjectHandle size = dictionary.getKey("/Size");
    QPDFObjectHandle index = dictionary.getKey("/Index");
    if (!widths.isArray() || widths.getArrayNItems() < 3 || !size.isInteger() || !(index.isArray() || index.isNull()))
        return Step::End;
    uint64_t entryBytes = 0;
    for (int i = 0; i < 3; ++i) {
        QPDFObjectHandle width = widths.getArrayItem(i);
        if (!width.isInteger() || width.getIntValue() < 0 || width.getIntValue() > 8)
            return Step::End;
        entryBytes += static_cast<uint64_t>(width.getIntValue());
    }
    if (entryBytes == 0)
        return Step::End;
    std::vector<long long> counts;
    if (index.isArray()) {
        const int items = index.getArrayNItems();
        if (items < 2 || items % 2 != 0)
            return Step::End;
        for (int i = 0; i < items; ++i) {
            if (!index.getArrayItem(i).isInteger())
                return Step::End;
            if (i % 2 == 1)
                counts.push_back(index.getArrayItem(i).getIntValue());
        }
    } else {
        counts.push_back(size.getIntValue());
    }
    const uint64_t maxEntries = std::numeric_limits<uint64_t>::max() / entryBytes;
    uint64_t entries = 0;
    for (long long count : counts) {
        if (count < 0 || static_cast<uint64_t>(count) > maxEntries - entries)
            return Step::End;
        entries += static_cast<uint64_t>(count);
    }

    // Data stored without a filter is no longer than the file.
    QPDFObjectHandle filter = dictionary.getKey("/Filter");
    if (!hasFilter(filter))
        return Step::Next;

    const uint64_t expected = entries * entryBytes;
    const uint64_t limit = image::maxDecodedBytes();
    const uint64_t bound = std::min(expected > limit ? limit : expected + slackBytes, limit);

    // The data runs for its /Length when endstream follows it; otherwise
    // qpdf looks for its end, which is at most the end of the file.
    qpdf_offset_t length = base_ + end_ - dataStart;
    QPDFObjectHandle lengthValue = dictionary.getKey("/Length");
    if (!lengthValue.isIndirect() && lengthValue.isInteger() && lengthValue.getIntValue() >= 0
        && lengthValue.getIntValue() <= length) {
        input_->seek(dataStart + lengthValue.getIntValue(), SEEK_SET);
        if (token().isWord("endstream"))
            length = lengthValue.getIntValue();
    }

    QPDFObjectHandle stream = scratch_.newStream();
    stream.replaceDict(dictionary.shallowCopy());
    std::shared_ptr<InputSource> input = input_;
    stream.replaceStreamData(
        [input, dataStart, length](Pipeline* pipeline) {
            std::vector<char> chunk(chunkBytes);
            qpdf_offset_t left = length;
            input->seek(dataStart, SEEK_SET);
            while (left > 0) {
                const size_t got = input->read(chunk.data(), std::min<qpdf_offset_t>(left, chunk.size()));
                if (got == 0)
                    break;
                pipeline->write(reinterpret_cast<unsigned char*>(chunk.data()), got);
                left -= static_cast<qpdf_offset_t>(got);
            }
            pipeline->finish();
        },
        filter, dictionary.getKey("/DecodeParms"));

    // qpdf decodes cross-reference streams at the specialized level; what it
    // cannot decode so, it does not read.
    bool filtered = false;
    try {
        stream.pipeStreamData(nullptr, &filtered, 0, qpdf_dl_specialized, true, false);
    } catch (const std::exception&) {
        return Step::End;
    }
    if (!filtered)
        return Step::End;
    // A predictor takes its rows as the parameters say, before any data: no
    // row of entries is longer than the entries, nor than the slack.
    const uint64_t row = PredictorRows::longestRowBytes(dictionary);
    const uint64_t rowBound = std::min(bound, std::max(entryBytes, slackBytes));
    if (row > rowBound)
        return refuse(name + " has predictor rows of " + std::to_string(row) + " bytes, past the "
            + std::to_string(rowBound) + " bytes its entries may need");
    std::vector<uint8_t> nothingKept;
    BoundedPipeline counter(bound, 0, nothingKept);
    bool complete = false;
    try {
        complete = stream.pipeStreamData(&counter, &filtered, 0, qpdf_dl_specialized, true, false);
    } catch (const std::exception&) {
        complete = false;
    }
    if (counter.exceeded()) {
        if (bound == limit)
            return refuse(name + " decodes past the limit of " + std::to_string(limit) + " bytes");
        return refuse(name + " decodes past the " + std::to_string(bound) + " bytes its entries take");
    }
    return complete && filtered ? Step::Next : Step::End;
}

bool XRefStreamCheck::seekTo(qpdf_offset_t offset)
{
    if (offset < 0 || offset > end_)
        return false;
    input_->seek(base_ + offset, SEEK_SET);
    return true;
}

QPDFTokenizer::Token XRefStreamCheck::token()
{
    return tokenizer_.readToken(input_, "", true);
}

XRefStreamCheck::Step XRefStreamCheck::refuse(std::string why)
{
    refusal_ = std::move(why);
    return Step::Refused;
}

} // namespace lumora::docshrink
