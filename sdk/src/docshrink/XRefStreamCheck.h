#pragma once

#include <qpdf/InputSource.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFTokenizer.hh>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace lumora::docshrink {

// Measures the cross-reference streams qpdf reads when it opens the file,
// before it does: qpdf decodes each whole into memory, however far its data
// runs past the entries it holds. The sections are followed as qpdf follows
// them (startxref, /XRefStm, /Prev); where qpdf would give up on them and
// rebuild the table from the objects, it decodes none, and the walk ends.
class XRefStreamCheck {
public:
    explicit XRefStreamCheck(std::shared_ptr<InputSource> input);

    // Why the file is refused, or nothing when every stream on the chain
    // decodes within the bytes its entries take (and the decode limit).
    std::optional<std::string> refusal();

private:
    enum class Step { Next, End, Refused };

    void findHeader();
    std::optional<qpdf_offset_t> startxref();
    Step readSection(qpdf_offset_t& offset);
    Step readTable(qpdf_offset_t& offset);
    Step readStream(qpdf_offset_t& offset);
    static Step previousSection(QPDFObjectHandle previous, qpdf_offset_t& offset);
    Step measure(QPDFObjectHandle dictionary, qpdf_offset_t dataStart, int number);
    bool seekTo(qpdf_offset_t offset);
    QPDFTokenizer::Token token();
    Step refuse(std::string why);

    std::shared_ptr<InputSource> input_;
    QPDF scratch_; // holds what the parser makes of indirect references
    QPDFTokenizer tokenizer_;
    qpdf_offset_t base_ = 0; // where qpdf takes offset 0 to be
    qpdf_offset_t end_ = 0;
    std::string refusal_;
};

} // namespace lumora::docshrink
