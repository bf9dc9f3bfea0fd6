#pragma once

#include "lumora/ThreadPool.h"
#include "lumora/compressor/ApplicationContext.h"
#include "lumora/docshrink/ApplicationContext.h"
#include "lumora/pixshrink/ApplicationContext.h"

#include <mutex>

namespace lumora::compressor {

class ApplicationContextImpl : public ApplicationContext,
                               public std::enable_shared_from_this<ApplicationContextImpl> {
public:
    static std::shared_ptr<ApplicationContext> create();

    void stop() override;
    ~ApplicationContextImpl() override;
    void compress(Task task, std::string resultPath, Completion completion) override;
    std::weak_ptr<AsyncContext> asyncContext() const override;

    void compressImage(ImageTask task, std::string resultPath, Completion completion);
    void compressPdf(PdfTask task, std::string resultPath, Completion completion);

protected:
    ApplicationContextImpl();

private:
    struct OwnerRelease;
    // The deleter of every instance.
    static void destroy(ApplicationContextImpl* context) noexcept;
    bool runsOnOwnThread();
    std::shared_ptr<pixshrink::ApplicationContext> imageContext() const;
    std::shared_ptr<docshrink::ApplicationContext> pdfContext() const;
    // Posts a job that runs `run` with the sub-context on a worker and answers once.
    template <class Context, class Run>
    void postJob(std::shared_ptr<Context> (ApplicationContextImpl::*context)() const, std::string resultPath,
        Completion completion, Run run);

    thread_pool enginePool_;
    std::shared_ptr<AsyncContext> asyncContext_;
    // Cleared by stop while jobs may run: a job takes its own reference under the lock.
    mutable std::mutex subContextsMutex_;
    std::shared_ptr<pixshrink::ApplicationContext> imageContext_;
    std::shared_ptr<docshrink::ApplicationContext> pdfContext_;
};

} // namespace lumora::compressor
