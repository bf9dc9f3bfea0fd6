#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>

namespace lumora::docshrink {

// The rows qpdf's predictors hold while they decode a stream. qpdf sizes
// them from /DecodeParms alone (/Columns, /Colors, /BitsPerComponent) and
// takes them before any data arrives, whatever the data holds.
class PredictorRows {
public:
    // The longest row of a predictor (/Predictor 2 or 10 to 15 on a Flate or
    // LZW filter) in the stream's chain of filters, read as qpdf reads them;
    // 0 when qpdf runs none, also when it cannot decode the stream at all.
    static uint64_t longestRowBytes(QPDFObjectHandle dictionary);
};

} // namespace lumora::docshrink
