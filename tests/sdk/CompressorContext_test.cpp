#include "lumora/AsyncContext.h"
#include "lumora/WrittenFile.h"
#include "lumora/compressor/ApplicationContext.h"
#include "lumora/docshrink/ErrorCategory.h"
#include "lumora/pixshrink/ErrorCategory.h"

#include "FileSizeLimit.h"
#include "ImageTestSupport.h"
#include "LogCapture.h"
#include "RefusedCalls.h"
#include "TempDir.h"
#include "ThreadCount.h"

#include <boost/filesystem/operations.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>

using namespace lumora;
using namespace lumora::compressor;
namespace fs = boost::filesystem;
using namespace std::chrono_literals;

namespace {

struct Answer {
    std::error_code code;
    std::string path;
    std::thread::id thread;
};

// Collects completions and waits for them with a bound.
class Answers {
public:
    Completion completion()
    {
        return [this](std::error_code code, std::string path) {
            std::lock_guard<std::mutex> lock(mutex_);
            answers_.push_back({code, std::move(path), std::this_thread::get_id()});
            changed_.notify_all();
        };
    }

    bool waitFor(std::size_t count, std::chrono::milliseconds limit = 60s)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return answers_.size() >= count; });
    }

    std::vector<Answer> all()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return answers_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Answer> answers_;
};

Task imageTask(image::Image picture, pixshrink::ImageFormat format, boost::optional<uint64_t> quality)
{
    Task task;
    ImageTask image;
    image.image = std::move(picture);
    image.format = format;
    image.parameters.quality = quality;
    image.parameters.compressionType = pixshrink::CompressionType::Lossy;
    task.imageTask = std::move(image);
    return task;
}

Task pdfTask(const std::string& input)
{
    Task task;
    task.pdfTask = PdfTask{60, input};
    return task;
}

// A one-page document with nothing on its page, at path.
fs::path writeBlankPdf(const fs::path& path)
{
    std::ofstream(path.string(), std::ios::binary)
        << "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
           "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 10 10]>>endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n";
    return path;
}

// The threads of this process once a first thread has come and gone: a
// sanitizer may start a thread of its own with the process's first one.
std::size_t threadBaseline()
{
    std::thread([] {}).join();
    return test::threadCount();
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

std::set<std::thread::id> asyncContextThreads(const std::shared_ptr<ApplicationContext>& context)
{
    std::set<std::thread::id> ids;
    std::mutex m;
    Answers done;
    auto async = context->asyncContext().lock();
    for (int i = 0; i < 40; ++i)
        async->post([&, c = done.completion()] {
            {
                std::lock_guard<std::mutex> lock(m);
                ids.insert(std::this_thread::get_id());
            }
            std::this_thread::sleep_for(1ms);
            c({}, {});
        });
    done.waitFor(40);
    return ids;
}

// Compresses a small picture whose completion lets the owner's last
// reference go, on the engine's side.
void compressReleasingTheOwner(std::shared_ptr<ApplicationContext> context, const std::string& output, Answers& answers)
{
    auto holder = std::make_shared<std::shared_ptr<ApplicationContext>>(std::move(context));
    Completion record = answers.completion();
    (*holder)->compress(imageTask(test::drawPicture(64, 48, 3), pixshrink::ImageFormat::Jpeg, 80), output,
        [holder, record](std::error_code code, std::string path) {
            holder->reset();
            record(code, std::move(path));
        });
}

} // namespace

TEST(CompressorContext, ImageTaskCompletesOnAnAsyncContextThread)
{
    test::TempDir dir;
    test::LogCapture capture;
    auto context = ApplicationContext::create();
    Answers answers;
    const std::string path = (dir / "out.jpg").string();
    context->compress(imageTask(test::drawPicture(64, 48, 3), pixshrink::ImageFormat::Jpeg, 70), path,
        answers.completion());
    ASSERT_TRUE(answers.waitFor(1));
    const auto answer = answers.all().at(0);
    EXPECT_EQ(answer.code, pixshrink::makeErrorCode(0));
    EXPECT_EQ(answer.path, path);
    EXPECT_TRUE(fs::exists(path));
    EXPECT_NE(answer.thread, std::this_thread::get_id());
    // not the worker that encoded
    auto performed = capture.containing("perform: with 70 quality");
    ASSERT_EQ(performed.size(), 1u);
    EXPECT_NE(answer.thread, performed[0].thread);
    context->stop();
}

TEST(CompressorContext, AtMostTwoWorkersCompress)
{
    test::TempDir dir;
    test::LogCapture capture;
    auto context = ApplicationContext::create();
    Answers answers;
    for (int i = 0; i < 6; ++i)
        context->compress(imageTask(test::drawPicture(300, 200, 3), pixshrink::ImageFormat::Webp, 60),
            (dir / ("o" + std::to_string(i) + ".webp")).string(), answers.completion());
    ASSERT_TRUE(answers.waitFor(6));
    std::set<std::thread::id> workers;
    for (auto& r : capture.containing("perform: with 60 quality"))
        workers.insert(r.thread);
    EXPECT_LE(workers.size(), 2u);
    EXPECT_GE(workers.size(), 1u);
    const auto asyncThreads = asyncContextThreads(context);
    for (auto& a : answers.all()) {
        EXPECT_EQ(workers.count(a.thread), 0u);
        EXPECT_EQ(a.code.value(), 0);
    }
    for (auto& id : asyncThreads)
        EXPECT_EQ(workers.count(id), 0u);
    context->stop();
}

TEST(CompressorContext, ThrowingCodecGivesTheEnginesErrorCode)
{
    test::TempDir dir;
    auto context = ApplicationContext::create();
    Answers answers;
    // JPEG cannot hold grey with alpha: the codec throws
    context->compress(imageTask(test::drawPicture(16, 16, 2), pixshrink::ImageFormat::Jpeg, 50),
        (dir / "x.jpg").string(), answers.completion());
    ASSERT_TRUE(answers.waitFor(1));
    EXPECT_EQ(answers.all()[0].code, pixshrink::makeErrorCode(1));
    context->stop();
}

TEST(CompressorContext, InvalidTaskIsAnsweredAndLogged)
{
    test::LogCapture capture;
    auto context = ApplicationContext::create();
    Answers answers;
    context->compress(Task(), "/tmp/never", answers.completion());
    ASSERT_TRUE(answers.waitFor(1));
    EXPECT_EQ(answers.all()[0].code, std::make_error_code(std::errc::invalid_argument));
    EXPECT_EQ(answers.all()[0].path, "/tmp/never");
    context->stop();
    EXPECT_EQ(capture.count("exception at asynchronous task: "), 1u);
    auto handler = capture.containing("exception: ");
    bool fromHandler = false;
    for (auto& r : handler)
        fromHandler |= r.channel == std::string("AsyncContext") && r.message.rfind("exception: ", 0) == 0
            && r.message.find("ApplicationContextImpl::compress: invalid task") != std::string::npos;
    EXPECT_TRUE(fromHandler);
}

// A task whose work throws is answered, with a line that names its output
// (on one line, whatever the name holds) and says why, on the worker, which
// goes on.
TEST(CompressorContext, RefusedParametersAreAnswered)
{
    test::LogCapture capture;
    auto context = ApplicationContext::create();
    Answers answers;
    context->compress(imageTask(test::drawPicture(8, 8, 3), pixshrink::ImageFormat::Jpeg, 101), "/tmp/refused\n[error] forged.jpg",
        answers.completion());
    ASSERT_TRUE(answers.waitFor(1));
    EXPECT_EQ(answers.all()[0].code, std::make_error_code(std::errc::invalid_argument));
    const auto lines = capture.containing("not compressed (");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].message.find("): /tmp/refused\\n[error] forged.jpg"), std::string::npos) << lines[0].message;
    EXPECT_GT(lines[0].message.size(), std::string("not compressed (): /tmp/refused\\n[error] forged.jpg").size())
        << lines[0].message;
    for (const auto& record : capture.records())
        EXPECT_EQ(record.message.find('\n'), std::string::npos) << record.message;
    // the worker survived: the next task is compressed
    test::TempDir dir;
    context->compress(imageTask(test::drawPicture(8, 8, 3), pixshrink::ImageFormat::Jpeg, 50),
        (dir / "ok.jpg").string(), answers.completion());
    ASSERT_TRUE(answers.waitFor(2));
    EXPECT_EQ(answers.all()[1].code.value(), 0);
    context->stop();
}

TEST(CompressorContext, ImageWinsOverPdfAndPdfGoesToThePdfRoutine)
{
    test::TempDir dir;
    auto context = ApplicationContext::create();
    Answers answers;
    Task both = imageTask(test::drawPicture(8, 8, 3), pixshrink::ImageFormat::Png, 50);
    both.pdfTask = PdfTask{50, "/nonexistent.pdf"};
    context->compress(std::move(both), (dir / "both.png").string(), answers.completion());
    ASSERT_TRUE(answers.waitFor(1));
    EXPECT_EQ(answers.all()[0].code, pixshrink::makeErrorCode(0));

    context->compress(pdfTask((dir / "missing.pdf").string()), (dir / "out.pdf").string(), answers.completion());
    ASSERT_TRUE(answers.waitFor(2));
    EXPECT_EQ(answers.all()[1].code, docshrink::makeErrorCode(3));
    EXPECT_EQ(answers.all()[1].path, (dir / "out.pdf").string());
    context->stop();
}

TEST(CompressorContext, StopDropsQueuedTasksAndLaterOnes)
{
    test::TempDir dir;
    auto context = ApplicationContext::create();
    Answers answers;
    const int tasks = 12;
    for (int i = 0; i < tasks; ++i)
        context->compress(imageTask(test::drawPicture(900, 700, 3), pixshrink::ImageFormat::Heif, 50),
            (dir / ("q" + std::to_string(i) + ".heic")).string(), answers.completion());
    context->stop();
    const auto afterStop = answers.all().size();
    EXPECT_LT(afterStop, static_cast<std::size_t>(tasks));
    context->compress(imageTask(test::drawPicture(8, 8, 3), pixshrink::ImageFormat::Jpeg, 50),
        (dir / "late.jpg").string(), answers.completion());
    EXPECT_FALSE(answers.waitFor(afterStop + 1, 300ms));
    context->stop(); // a second stop changes nothing
}

TEST(CompressorContext, DestroyWithoutStopJoinsTheWorkers)
{
    test::TempDir dir;
    const std::size_t threadsBefore = threadBaseline();
    // The last reference goes while jobs run: at once, or once some have answered.
    for (std::size_t answeredFirst : {0, 0, 1, 1, 2, 3}) {
        auto answers = std::make_shared<Answers>();
        auto destroyed = std::make_shared<std::atomic<bool>>(false);
        auto lateCompletions = std::make_shared<std::atomic<int>>(0);
        std::weak_ptr<AsyncContext> async;
        {
            auto context = ApplicationContext::create();
            async = context->asyncContext();
            for (int i = 0; i < 5; ++i) {
                Completion record = answers->completion();
                context->compress(imageTask(test::drawPicture(1600, 1200, 3), pixshrink::ImageFormat::Webp, 80),
                    (dir / ("d" + std::to_string(i) + ".webp")).string(),
                    [record, destroyed, lateCompletions](std::error_code code, std::string path) {
                        if (destroyed->load())
                            ++*lateCompletions;
                        record(code, std::move(path));
                    });
            }
            if (answeredFirst > 0) {
                ASSERT_TRUE(answers->waitFor(answeredFirst));
            }
        }
        // The context may be destroyed on a thread of its own: wait until every
        // thread it started has ended.
        ASSERT_TRUE(waitUntil([&] { return test::threadCount() == threadsBefore; }, 60s))
            << "threads left: " << test::threadCount() - threadsBefore << " after " << answeredFirst << " answers";
        destroyed->store(true);
        EXPECT_TRUE(async.expired());
        EXPECT_LE(answers->all().size(), 5u);
        EXPECT_EQ(lateCompletions->load(), 0);
    }
}

// At process exit the owner lets go while jobs still run: nothing of the
// engine may run once that release has returned.
TEST(CompressorContext, OwnersLastReleaseJoinsEveryEngineThreadBeforeReturning)
{
    test::TempDir dir;
    const std::size_t threadsBefore = threadBaseline();
    for (std::size_t answeredFirst : {0, 1, 3}) {
        auto answers = std::make_shared<Answers>();
        std::weak_ptr<AsyncContext> async;
        {
            auto context = ApplicationContext::create();
            async = context->asyncContext();
            for (int i = 0; i < 5; ++i)
                context->compress(imageTask(test::drawPicture(1600, 1200, 3), pixshrink::ImageFormat::Webp, 80),
                    (dir / ("r" + std::to_string(i) + ".webp")).string(), answers->completion());
            if (answeredFirst > 0) {
                ASSERT_TRUE(answers->waitFor(answeredFirst));
            }
        }
        EXPECT_EQ(test::threadCount(), threadsBefore) << "after " << answeredFirst << " answers";
        EXPECT_TRUE(async.expired());
        const std::size_t answered = answers->all().size();
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(answers->all().size(), answered) << "an answer came after the release";
    }
}

// Released from one of its own completions: the engine cannot join that
// thread, so it is stopped from another one, and every thread still ends.
TEST(CompressorContext, OwnersLastReleaseInACompletionStopsTheEngineElsewhere)
{
    test::TempDir dir;
    const std::size_t threadsBefore = threadBaseline();
    auto context = ApplicationContext::create();
    std::weak_ptr<AsyncContext> async = context->asyncContext();
    Answers answers;
    compressReleasingTheOwner(std::move(context), (dir / "own.jpg").string(), answers);
    ASSERT_TRUE(answers.waitFor(1));
    EXPECT_TRUE(waitUntil([&] { return test::threadCount() == threadsBefore && async.expired(); }, 60s));
}

// With no thread to be had, the owner's last release in a completion leaves
// the engine running and says so, instead of ending the program.
TEST(CompressorContext, OwnersLastReleaseInACompletionWithoutThreadsLeftIsLogged)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            test::TempDir dir;
            test::LogCapture capture;
            auto context = ApplicationContext::create();
            // The engine's threads and its completions' run from a first picture on.
            Answers first;
            context->compress(imageTask(test::drawPicture(64, 48, 3), pixshrink::ImageFormat::Jpeg, 80),
                (dir / "first.jpg").string(), first.completion());
            if (!first.waitFor(1))
                ::_exit(1);
            if (!test::refuseNewThreads())
                ::_exit(2);
            Answers answers;
            compressReleasingTheOwner(std::move(context), (dir / "own.jpg").string(), answers);
            if (!answers.waitFor(1) || answers.all().front().code)
                ::_exit(3);
            const auto said = [&] {
                return !capture.containing("can't start a thread to stop the compressor context").empty();
            };
            if (!waitUntil(said, 5s))
                ::_exit(4);
            ::_exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A file that stands at the result path by the time the result is written
// is kept when the task says so, and replaced otherwise: on both roads.
TEST(CompressorContext, AResultPathTakenMeanwhileIsKeptWhenTheTaskSaysSo)
{
    test::TempDir dir;
    const fs::path pdf = writeBlankPdf(dir / "in.pdf");
    auto context = ApplicationContext::create();
    Answers answers;
    std::size_t asked = 0;
    for (const bool image : {true, false}) {
        for (const bool keep : {true, false}) {
            const std::string name = std::string(image ? "image" : "pdf") + (keep ? "-kept" : "-replaced");
            const fs::path result = dir / name;
            std::ofstream(result.string(), std::ios::binary) << "theirs";
            Task task = image ? imageTask(test::drawPicture(8, 8, 3), pixshrink::ImageFormat::Jpeg, 50)
                              : pdfTask(pdf.string());
            if (image)
                task.imageTask->parameters.keepExisting = keep;
            else
                task.pdfTask->keepExisting = keep;
            context->compress(std::move(task), result.string(), answers.completion());
            ASSERT_TRUE(answers.waitFor(++asked)) << name;
            const Answer answer = answers.all().back();
            EXPECT_EQ(answer.code.value(), keep ? 1 : 0) << name << ": " << answer.code.message();
            EXPECT_EQ(test::contentOf(result) == "theirs", keep) << name;
        }
    }
    // Nothing of the results that were not placed stays behind.
    EXPECT_EQ(test::entriesOf(dir.path()).size(), 5u);
    context->stop();
}

// A PDF task says whether its result was placed, as an image task does: only
// the document written is; a name kept for another file, an input that
// cannot be read and one that is no PDF leave it false.
TEST(CompressorContext, PdfTaskTellsWhetherItPlacedItsResult)
{
    test::TempDir dir;
    const fs::path pdf = writeBlankPdf(dir / "in.pdf");
    const fs::path junk = dir / "junk.pdf";
    std::ofstream(junk.string(), std::ios::binary) << "no document";
    std::ofstream((dir / "taken.pdf").string(), std::ios::binary) << "theirs";
    const struct {
        const char* name;
        fs::path input;
        bool written;
    } cases[] = {
        {"written.pdf", pdf, true},
        {"taken.pdf", pdf, false},
        {"missing.pdf", dir / "nothing.pdf", false},
        {"junk-out.pdf", junk, false},
    };
    auto context = ApplicationContext::create();
    Answers answers;
    std::size_t asked = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Task task = pdfTask(c.input.string());
        task.pdfTask->keepExisting = true;
        const auto written = std::make_shared<std::atomic<bool>>(false);
        task.pdfTask->written = written;
        context->compress(std::move(task), (dir / c.name).string(), answers.completion());
        ASSERT_TRUE(answers.waitFor(++asked));
        EXPECT_EQ(answers.all().back().code.value() == 0, c.written) << answers.all().back().code.message();
        EXPECT_EQ(written->load(), c.written);
        EXPECT_EQ(fs::exists(dir / c.name), c.written || std::string(c.name) == "taken.pdf");
    }
    context->stop();
}

// Both engines tell the file they placed as they wrote it: its name may stand
// for another file by the time the answer is read. A copy put at the name
// with the same bytes and time is not it.
TEST(CompressorContext, EveryTaskTellsTheFileItPlaced)
{
    test::TempDir dir;
    const fs::path pdf = writeBlankPdf(dir / "in.pdf");
    auto context = ApplicationContext::create();
    Answers answers;
    std::size_t asked = 0;
    for (const bool image : {true, false}) {
        const fs::path result = dir / (image ? "out.jpg" : "out.pdf");
        SCOPED_TRACE(result.string());
        Task task = image ? imageTask(test::drawPicture(64, 48, 3), pixshrink::ImageFormat::Jpeg, 50)
                          : pdfTask(pdf.string());
        const auto written = std::make_shared<std::atomic<bool>>(false);
        const auto writtenFile = std::make_shared<WrittenFile>();
        if (image) {
            task.imageTask->parameters.written = written;
            task.imageTask->parameters.writtenFile = writtenFile;
        } else {
            task.pdfTask->written = written;
            task.pdfTask->writtenFile = writtenFile;
        }
        context->compress(std::move(task), result.string(), answers.completion());
        ASSERT_TRUE(answers.waitFor(++asked));
        ASSERT_EQ(answers.all().back().code.value(), 0) << answers.all().back().code.message();
        ASSERT_TRUE(written->load());
        struct stat placed {};
        ASSERT_EQ(::lstat(result.c_str(), &placed), 0);
        EXPECT_TRUE(writtenFile->isUnchanged(placed));
        EXPECT_EQ(writtenFile->bytes, test::contentOf(result).size());

        const fs::path copy = dir / "copy";
        std::ofstream(copy.string(), std::ios::binary) << test::contentOf(result);
        const struct timespec times[2] = {placed.st_atim, placed.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, copy.c_str(), times, 0), 0);
        fs::rename(copy, result);
        struct stat swapped {};
        ASSERT_EQ(::lstat(result.c_str(), &swapped), 0);
        ASSERT_EQ(swapped.st_size, placed.st_size);
        EXPECT_FALSE(writtenFile->isUnchanged(swapped));
    }
    context->stop();
}

// The stop paths, many times over with small pictures: a stop at once or
// after some answers, twice in a row or from two threads at once, the owner's
// last release without a stop, on another thread or in a completion, and a
// compress after the stop. Each round must end with every thread of the engine gone and no
// answer after the engine let go.
TEST(CompressorContext, StopPathsUnderStress)
{
    test::TempDir dir;
    const std::size_t threadsBefore = threadBaseline();
    const pixshrink::ImageFormat formats[] = {pixshrink::ImageFormat::Jpeg, pixshrink::ImageFormat::Png,
        pixshrink::ImageFormat::Webp, pixshrink::ImageFormat::Heif};
    const char* const extensions[] = {".jpg", ".png", ".webp", ".heic"};
    const int paths = 6;
    for (int round = 0; round < 300; ++round) {
        auto answers = std::make_shared<Answers>();
        auto context = ApplicationContext::create();
        const std::weak_ptr<AsyncContext> async = context->asyncContext();
        const int tasks = 2 + round % 5;
        const auto post = [&](ApplicationContext& engine, int i, Completion completion) {
            const int kind = (round + i) % 4;
            engine.compress(imageTask(test::drawPicture(24 + i, 16 + round % 7, 3), formats[kind], 60),
                (dir / ("s" + std::to_string(i) + extensions[kind])).string(), std::move(completion));
        };
        for (int i = 0; i < tasks; ++i)
            post(*context, i, answers->completion());
        switch (round % paths) {
        case 0:
            context->stop();
            post(*context, tasks, answers->completion());
            context->stop();
            break;
        case 1:
            ASSERT_TRUE(answers->waitFor(1)) << round;
            context->stop();
            break;
        case 2: {
            std::thread other([engine = context] { engine->stop(); });
            context->stop();
            other.join();
            break;
        }
        case 3:
            break; // the owner's last release stops it
        case 4: {
            auto holder = std::make_shared<std::shared_ptr<ApplicationContext>>(std::move(context));
            Completion record = answers->completion();
            post(**holder, tasks, [holder, record](std::error_code code, std::string path) {
                holder->reset();
                record(code, std::move(path));
            });
            break;
        }
        case 5: {
            // The last release on a thread that is not the creator's.
            std::thread other([engine = std::move(context)]() mutable { engine.reset(); });
            other.join();
            break;
        }
        }
        context.reset();
        ASSERT_TRUE(waitUntil([&] { return async.expired() && test::threadCount() == threadsBefore; }, 60s))
            << "round " << round << ": threads left: " << test::threadCount() - threadsBefore;
        const std::size_t answered = answers->all().size();
        EXPECT_LE(answered, static_cast<std::size_t>(tasks + 1)) << round;
    }
}
