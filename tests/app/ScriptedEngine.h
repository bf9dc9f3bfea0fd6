#pragma once

#include "lumora/AsyncContext.h"
#include "lumora/WrittenFile.h"
#include "lumora/compressor/ApplicationContext.h"
#include "lumora/pixshrink/ErrorCategory.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace lumora::test {

// Engine stand-in with a live AsyncContext for the decoding; each task is
// recorded and answered as scripted.
class ScriptedEngine : public lumora::compressor::ApplicationContext {
public:
    ScriptedEngine()
        : async_(std::make_shared<lumora::AsyncContext>([](boost::exception_ptr) {}))
    {
    }
    ~ScriptedEngine() override { stop(); }
    // With finishOnStop, the held tasks not yet released are written as
    // scripted and left unanswered, as the engine finishes the tasks it runs
    // and drops their answers when it stops.
    void stop() override
    {
        if (finishOnStop) {
            for (std::size_t i = 0; i < heldPaths.size(); ++i) {
                if (heldEnded.at(i))
                    continue;
                heldEnded.at(i) = true;
                read(heldPdfInputs.at(i));
                write(heldPaths.at(i), writeBytes, reported(heldWritten.at(i)));
            }
        }
        if (async_)
            async_->stop();
        async_.reset();
    }
    void compress(lumora::compressor::Task task, std::string resultPath,
        lumora::compressor::Completion completion) override
    {
        tasks.push_back(task.pdfTask ? "pdf" : "image");
        keepExisting.push_back(task.pdfTask ? task.pdfTask->keepExisting : task.imageTask->parameters.keepExisting);
        Placed written = task.pdfTask ? Placed{task.pdfTask->written, task.pdfTask->writtenFile} : Placed{};
        if (task.imageTask) {
            channels = task.imageTask->image.channels();
            written = Placed{task.imageTask->parameters.written, task.imageTask->parameters.writtenFile};
            desiredWeights.push_back(task.imageTask->parameters.desiredWeight.value_or(0));
            imageParameters.push_back(task.imageTask->parameters);
        }
        const PdfInput pdfInput =
            task.pdfTask ? PdfInput{task.pdfTask->inputPath, task.pdfTask->inputBytes} : PdfInput{};
        if (hold) {
            held = completion;
            heldPath = resultPath;
            heldCompletions.push_back(std::move(completion));
            heldPaths.push_back(resultPath);
            heldWritten.push_back(written);
            heldPdfInputs.push_back(pdfInput);
            heldEnded.push_back(false);
            return;
        }
        read(pdfInput);
        write(resultPath, writeBytes, reported(written));
        completion(answer, resultPath);
    }
    // Answers the index-th held task as scripted, reading a PDF's input and
    // writing its output first.
    void release(std::size_t index)
    {
        heldEnded.at(index) = true;
        read(heldPdfInputs.at(index));
        write(heldPaths.at(index), writeBytes, reported(heldWritten.at(index)));
        lumora::compressor::Completion completion = std::move(heldCompletions.at(index));
        completion(answer, heldPaths.at(index));
    }
    std::weak_ptr<lumora::AsyncContext> asyncContext() const override { return async_; }

    std::error_code answer;
    int writeBytes = 0;
    bool hold = false;
    bool finishOnStop = false;
    lumora::compressor::Completion held;
    std::string heldPath;
    // Every held task in arrival order; held and heldPath are the last one.
    std::vector<lumora::compressor::Completion> heldCompletions;
    std::vector<std::string> heldPaths;
    std::vector<std::string> tasks;
    std::vector<bool> keepExisting; // what each task asked of a file at its result path
    std::vector<uint64_t> desiredWeights; // each image task's target size, 0 for none
    std::vector<lumora::pixshrink::Parameters> imageParameters; // each image task's
    int channels = -1;

private:
    // What the engine tells of the result it placed.
    struct Placed {
        std::shared_ptr<std::atomic<bool>> flag;
        std::shared_ptr<lumora::WrittenFile> file;
    };
    struct PdfInput {
        std::string path;
        std::shared_ptr<std::atomic<int64_t>> bytes;
    };
    // The PDF engine tells the size of the input as it opens it.
    static void read(const PdfInput& input)
    {
        QFile file(QString::fromStdString(input.path));
        if (input.bytes && file.open(QIODevice::ReadOnly))
            *input.bytes = file.size();
    }

    // The image engine writes its result on success and when even quality 0
    // misses the target (code 2); a file written with another answer stands
    // for one that another program made.
    Placed reported(Placed written) const
    {
        return !answer || answer == lumora::pixshrink::makeErrorCode(2) ? written : Placed{};
    }
    static void write(const std::string& path, int bytes, const Placed& written)
    {
        if (bytes <= 0)
            return;
        QFile file(QString::fromStdString(path));
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(bytes, 'x')) != bytes || !file.flush())
            return;
        struct stat status {};
        if (written.file && ::fstat(file.handle(), &status) == 0)
            *written.file = lumora::WrittenFile::of(status);
        if (written.flag)
            *written.flag = true;
    }

    std::vector<Placed> heldWritten;
    std::vector<PdfInput> heldPdfInputs;
    std::vector<bool> heldEnded; // released, or finished by a stop

    std::shared_ptr<lumora::AsyncContext> async_;
};

} // namespace lumora::test
