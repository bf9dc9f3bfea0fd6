#pragma once

#include "lumora/compressor/ImageTask.h"
#include "lumora/compressor/PdfTask.h"

#include <boost/optional.hpp>

namespace lumora::compressor {

// An image request when imageTask is set, else a PDF request when pdfTask is set.
struct Task {
    Task() = default;
    Task(Task&&) = default;
    Task& operator=(Task&&) = default;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task()
    {
        pdfTask.reset();
        imageTask.reset();
    }

    boost::optional<ImageTask> imageTask;
    boost::optional<PdfTask> pdfTask;
};

} // namespace lumora::compressor
