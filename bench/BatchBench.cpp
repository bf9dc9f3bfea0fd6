// A batch as the window runs it: one media item per picture of a folder, all
// created at once on the main thread with the real engine, and the time until
// every item is final and the process's peak resident size.
//
//   lumora_batch_bench FOLDER [--generate N [--as jpeg|png] | --largest SIDE]
//       [--only-generate | --decode-times [--threads N]]
//       [--qt-beside] [--size WxH] [--preset soft|medium|hard] [--format same|png|jpeg|webp|heic]
//
// --generate writes N photo-like JPEG (or, with --as png, PNG) pictures into
// FOLDER first (a few distinct ones, repeated under other names), unless
// FOLDER already holds N.
// --largest writes one picture of each of twelve formats, SIDE x SIDE (an
// icon 256 x 256), and the batch is those twelve. With --only-generate
// nothing else is done.
// --decode-times decodes each picture alone in a picture decoder process
// (kept for the next as the program keeps its spares), as a media item does
// but without the engine, and prints the time each takes: what the media
// items' decode time limit must leave room for. A batch of more than 16
// pictures prints only the processor time they took. With --threads N, N
// pictures are decoded at once, as the program's decode threads do (and
// Qt's reader is timed in N threads).
// With --qt-beside, a thread of the bench decodes the same pictures with
// Qt's reader, one after the other, while the batch runs: Qt's reader's
// processor time under the batch's own load (taken out of the program's).
// Processor time: of the program and of its decoders (those still running
// and those ended), each a picture, beside Qt's reader decoding the same
// files in this process. On a shared machine compare these, not the time.
// Memory is the program's peak resident size and the peak of the program
// and its picture decoders together (sampled every 50 ms). A batch of at most
// 16 pictures also lists each item's final state and sizes.
// The settings live in a temporary home; the outputs go to a temporary folder
// that is removed at the end.

#include "BenchInputs.h"
#include "LargestPictures.h"

#include "app/AdvancedCompressingSettings.h"
#include "app/DecodeQueue.h"
#include "picture/ExtensionType.h"
#include "app/MediaItem.h"
#include "app/Settings.h"
#include "picture/PictureDecoder.h"
#include "base/qml/ImageProvider.h"
#include "gui/ListModelWithIndex.h"

#include <boost/filesystem.hpp>
#include <boost/log/core.hpp>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

struct Options {
    std::string folder;
    int generate = 0;
    int largest = 0;
    bool onlyGenerate = false;
    bool decodeTimes = false;
    bool qtBeside = false;
    int threads = 1;
    bool png = false;
    int width = 6000;
    int height = 4000;
    int preset = ViewModel::Settings::Hard;
    int format = ViewModel::SameAsInput;
};

long statusKiB(const char* field, const std::string& process = "self")
{
    std::ifstream status("/proc/" + process + "/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, length, field) == 0)
            return std::atol(line.c_str() + length);
    }
    return -1;
}

// The resident size of this process and of its children (the decoders);
// the children's ids are added to seen.
long familyKiB(std::set<std::string>& seen)
{
    long total = statusKiB("VmRSS:");
    const std::string self = std::to_string(::getpid());
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        entry.toInt(&number);
        if (number && std::to_string(statusKiB("PPid:", entry.toStdString())) == self) {
            total += std::max(0L, statusKiB("VmRSS:", entry.toStdString()));
            seen.insert(entry.toStdString());
        }
    }
    return total;
}

bool parse(int argc, char** argv, Options& options)
{
    static const std::map<std::string, int> presets{
        {"soft", ViewModel::Settings::Soft}, {"medium", ViewModel::Settings::Medium}, {"hard", ViewModel::Settings::Hard}};
    static const std::map<std::string, int> formats{{"same", ViewModel::SameAsInput}, {"png", ViewModel::Png},
        {"jpeg", ViewModel::Jpeg}, {"webp", ViewModel::Webp}, {"heic", ViewModel::Heic}};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--only-generate") {
            options.onlyGenerate = true;
        } else if (arg == "--qt-beside") {
            options.qtBeside = true;
        } else if (arg == "--decode-times") {
            options.decodeTimes = true;
        } else if (arg == "--threads" && hasValue) {
            options.threads = std::atoi(argv[++i]);
            if (options.threads <= 0 || options.threads > 64)
                return false;
        } else if (arg == "--as" && hasValue && (argv[i + 1] == std::string("png") || argv[i + 1] == std::string("jpeg"))) {
            options.png = argv[++i] == std::string("png");
        } else if (arg == "--generate" && hasValue) {
            options.generate = std::atoi(argv[++i]);
        } else if (arg == "--largest" && hasValue) {
            options.largest = std::atoi(argv[++i]);
            if (options.largest <= 0 || options.largest > 16000)
                return false;
        } else if (arg == "--size" && hasValue) {
            if (std::sscanf(argv[++i], "%dx%d", &options.width, &options.height) != 2)
                return false;
        } else if (arg == "--preset" && hasValue && presets.count(argv[i + 1])) {
            options.preset = presets.at(argv[++i]);
        } else if (arg == "--format" && hasValue && formats.count(argv[i + 1])) {
            options.format = formats.at(argv[++i]);
        } else if (options.folder.empty() && arg.rfind("--", 0) != 0) {
            options.folder = arg;
        } else {
            return false;
        }
    }
    return !options.folder.empty() && options.width > 0 && options.height > 0;
}

QStringList pictures(const QString& folder)
{
    QStringList paths;
    const QStringList names =
        QDir(folder).entryList({QStringLiteral("*.jpg"), QStringLiteral("*.png"), QStringLiteral("*.webp"),
                                   QStringLiteral("*.bmp"), QStringLiteral("*.tif"), QStringLiteral("*.gif"),
                                   QStringLiteral("*.heic"), QStringLiteral("*.avif"), QStringLiteral("*.psd"),
                                   QStringLiteral("*.jxl"), QStringLiteral("*.xcf"), QStringLiteral("*.ico"),
                                   QStringLiteral("*.svg")},
            QDir::Files, QDir::Name);
    for (const QString& name : names)
        paths << folder + QLatin1Char('/') + name;
    return paths;
}

// A few distinct pictures; the others are byte copies under their own names,
// which decode and encode just the same.
bool generate(const Options& options)
{
    const QString folder = QString::fromStdString(options.folder);
    QDir().mkpath(folder);
    if (pictures(folder).size() >= options.generate)
        return true;
    constexpr int distinct = 8;
    std::vector<QByteArray> encoded;
    const QString suffix = options.png ? QStringLiteral("png") : QStringLiteral("jpg");
    for (int i = 0; i < distinct && i < options.generate; ++i) {
        const QString path = folder + QStringLiteral("/picture-%1.%2").arg(i, 4, 10, QLatin1Char('0')).arg(suffix);
        if (!bench::photoLike(options.width, options.height, 11 + i).save(path, options.png ? "PNG" : "JPEG", 90))
            return false;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        encoded.push_back(file.readAll());
        std::printf("generated %s\n", qPrintable(path));
        std::fflush(stdout);
    }
    for (int i = distinct; i < options.generate; ++i) {
        QFile file(folder + QStringLiteral("/picture-%1.%2").arg(i, 4, 10, QLatin1Char('0')).arg(suffix));
        if (!file.open(QIODevice::WriteOnly) || file.write(encoded[i % distinct]) != encoded[i % distinct].size())
            return false;
    }
    return true;
}

double toSeconds(const timeval& time)
{
    return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6;
}

// Processor time, user and kernel, in seconds.
struct Cpu {
    double user = 0;
    double system = 0;
    double total() const { return user + system; }
    Cpu operator-(const Cpu& other) const { return {user - other.user, system - other.system}; }
};

Cpu usage(int who)
{
    rusage usage{};
    ::getrusage(who, &usage);
    return {toSeconds(usage.ru_utime), toSeconds(usage.ru_stime)};
}

// This process's children: those ended and waited for, and those still
// running (read from /proc).
Cpu childrenCpu()
{
    Cpu cpu = usage(RUSAGE_CHILDREN);
    const double tick = static_cast<double>(::sysconf(_SC_CLK_TCK));
    const long self = ::getpid();
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        entry.toInt(&number);
        if (!number)
            continue;
        std::ifstream stat("/proc/" + entry.toStdString() + "/stat");
        std::string line;
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
            continue;
        // After "pid (comm) ": state ppid ... utime (14th field) stime.
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        std::string field;
        long parent = 0;
        double user = 0, system = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 4)
                parent = std::atol(field.c_str());
            else if (i == 14)
                user = std::atof(field.c_str()) / tick;
            else if (i == 15)
                system = std::atof(field.c_str()) / tick;
        }
        if (parent == self) {
            cpu.user += user;
            cpu.system += system;
        }
    }
    return cpu;
}

double threadSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

// Runs work(index) for every index below count on threads threads, each
// taking the next index; the processor time of those threads in seconds.
template <typename Work>
double onThreads(int threads, int count, Work work)
{
    std::atomic<int> next{0};
    std::mutex mutex;
    double spent = 0;
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t)
        running.emplace_back([&] {
            const double start = threadSeconds();
            for (int index = next++; index < count; index = next++)
                work(index);
            const double own = threadSeconds() - start;
            const std::lock_guard<std::mutex> lock(mutex);
            spent += own;
        });
    for (std::thread& thread : running)
        thread.join();
    return spent;
}

// Qt's reader decoding each file in this process, on threads threads:
// processor time a picture.
double qtReaderCpuPerPicture(const QStringList& inputs, int threads = 1)
{
    const double spent = onThreads(threads, inputs.size(), [&inputs](int index) {
        QImageReader reader(inputs[index]);
        reader.setAutoTransform(true);
        reader.read();
    });
    return spent / std::max(1, static_cast<int>(inputs.size()));
}

// The processor time of a decoder's start: started on a socket whose other
// end is closed, it loads its libraries and ends at its first read.
Cpu decoderStartCpu(int starts)
{
    const QByteArray program = QFile::encodeName(Picture::PictureDecoder::programPath());
    const std::string parent = std::to_string(::getpid());
    Cpu total;
    for (int i = 0; i < starts; ++i) {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
            return {};
        const pid_t child = ::fork();
        if (child == 0) {
            if (::dup2(ends[1], 3) != 3)
                ::_exit(127);
            ::execl(program.constData(), program.constData(), "--parent", parent.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(ends[0]);
        ::close(ends[1]);
        int status = 0;
        rusage used{};
        if (child < 0 || ::wait4(child, &status, 0, &used) != child)
            return {};
        total.user += toSeconds(used.ru_utime);
        total.system += toSeconds(used.ru_stime);
    }
    return {total.user / starts, total.system / starts};
}

void printCpu(const char* what, const Cpu& program, const Cpu& decoders, int pictures, double qtReader)
{
    const double count = std::max(1, pictures);
    std::printf("%s CPU: program %.2f s (kernel %.2f), decoders %.2f s (kernel %.2f)\n", what, program.total(),
        program.system, decoders.total(), decoders.system);
    std::printf("%s CPU a picture: program+decoders %.3f ms, decoders %.3f ms (kernel %.3f); "
                "Qt's reader in-process %.3f ms\n",
        what, (program.total() + decoders.total()) * 1000 / count, decoders.total() * 1000 / count,
        decoders.system * 1000 / count, qtReader * 1000);
}

// Each picture decoded alone, threads processes at a time, without the engine.
int decodeTimes(const QStringList& inputs, int threads)
{
    const Cpu programBefore = usage(RUSAGE_SELF);
    const Cpu decodersBefore = childrenCpu();
    // As the program's decoder: a process kept for the next picture.
    Picture::PictureDecoder decoder(threads, threads);
    const Picture::PictureDecoder::Admit admitAll = [](uint64_t, Picture::PictureDecoder::Grant grant) {
        grant(std::make_shared<int>(0));
    };
    std::mutex printing;
    std::atomic<bool> unreadable{false};
    onThreads(threads, inputs.size(), [&](int index) {
        const QString& input = inputs[index];
        QFile file(input);
        if (!file.open(QIODevice::ReadOnly)) {
            unreadable = true;
            return;
        }
        Picture::DecodeRequest request;
        request.fd = file.handle();
        request.name = input;
        request.inputType = ViewModel::extensionTypeFromSuffix(input);
        request.timeLimit = std::chrono::minutes(30);
        Picture::DecodeCancel cancel;
        QElapsedTimer timer;
        timer.start();
        const auto result = decoder.decode(request, admitAll, cancel);
        const double seconds = timer.elapsed() / 1000.0;
        const QSize size = result.frames.isEmpty() ? QSize() : result.frames.front().size();
        if (inputs.size() <= 16 || result.outcome != Picture::DecodeResult::Outcome::Decoded) {
            const std::lock_guard<std::mutex> lock(printing);
            std::printf("%-14s %6.1f s  outcome %d  %dx%d  share %.0f MiB %s\n",
                qPrintable(QFileInfo(input).fileName()), seconds, static_cast<int>(result.outcome), size.width(),
                size.height(), result.share / 1048576.0, qPrintable(result.message));
            std::fflush(stdout);
        }
    });
    if (unreadable)
        return 1;
    const Cpu program = usage(RUSAGE_SELF) - programBefore;
    const Cpu decoders = childrenCpu() - decodersBefore;
    printCpu("decode", program, decoders, inputs.size(), qtReaderCpuPerPicture(inputs, threads));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
            "usage: %s FOLDER [--generate N [--as jpeg|png] [--only-generate]] [--decode-times [--threads N]] "
            "[--size WxH] [--preset soft|medium|hard] [--format same|png|jpeg|webp|heic]\n",
            argv[0]);
        return 2;
    }
    // The settings the items read must not be the user's own.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/data")));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // LUMORA_BENCH_LOG keeps the log (on standard error), to see why an item failed.
    boost::log::core::get()->set_logging_enabled(qEnvironmentVariableIsSet("LUMORA_BENCH_LOG"));
    QGuiApplication application(argc, argv);
    // The picture decoder is built into the program's folder, beside this one's.
    if (qEnvironmentVariableIsEmpty("PICTURE_DECODER_PATH"))
        qputenv("PICTURE_DECODER_PATH", QFile::encodeName(QCoreApplication::applicationDirPath() + "/../app"));
    QGuiApplication::setOrganizationName(QStringLiteral("lumora-bench"));
    QGuiApplication::setApplicationName(QStringLiteral("batch"));

    if (options.generate > 0 && !generate(options)) {
        std::fprintf(stderr, "cannot write the pictures into %s\n", options.folder.c_str());
        return 1;
    }
    const QString folder = QString::fromStdString(options.folder);
    QStringList inputs;
    if (options.largest > 0) {
        QDir().mkpath(folder);
        QString error;
        for (const QString& name : bench::writeLargestPictures(folder, options.largest, error))
            inputs << folder + QLatin1Char('/') + name;
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        options.width = options.height = options.largest;
    } else {
        inputs = pictures(folder);
    }
    if (options.onlyGenerate)
        return 0;
    if (options.decodeTimes)
        return decodeTimes(inputs, options.threads);
    if (inputs.isEmpty()) {
        std::fprintf(stderr, "no pictures in %s\n", options.folder.c_str());
        return 1;
    }

    auto settings = QSharedPointer<ViewModel::Settings>::create(nullptr);
    auto advanced = QSharedPointer<ViewModel::AdvancedCompressingSettings>::create();
    auto provider = QSharedPointer<Base::Qml::ImageProvider>::create(Qt::IgnoreAspectRatio);
    settings->setPath(home.path() + QStringLiteral("/out"));
    QDir().mkpath(settings->path());
    settings->qualityPresetsListModel()->setIndex(options.preset);
    advanced->extensionTypeList()->setIndex(options.format);
    advanced->optimizationList()->setIndex(0);

    const long startKiB = statusKiB("VmRSS:");
    const Cpu programBefore = usage(RUSAGE_SELF);
    const Cpu decodersBefore = childrenCpu();
    QElapsedTimer timer;
    timer.start();
    // Qt's reader timed under the batch's own load, on a thread of its own.
    std::atomic<bool> batchRuns{true};
    Cpu besideCpu;
    int besidePictures = 0;
    std::thread beside;
    if (options.qtBeside)
        beside = std::thread([&] {
            const Cpu start = usage(RUSAGE_THREAD);
            for (; batchRuns; ++besidePictures) {
                QImageReader reader(inputs[besidePictures % inputs.size()]);
                reader.setAutoTransform(true);
                reader.read();
            }
            besideCpu = usage(RUSAGE_THREAD) - start;
        });
    std::vector<QSharedPointer<ViewModel::MediaItem>> items;
    items.reserve(static_cast<size_t>(inputs.size()));
    // Each output kept clear of those already listed, as the window names them.
    QStringList outputs;
    for (const QString& input : inputs) {
        items.push_back(ViewModel::MediaItem::create(input, settings, advanced, provider, outputs));
        outputs << items.back()->outputFilePath();
    }

    auto working = [&items] {
        int count = 0;
        for (const auto& item : items) {
            const auto state = item->state();
            count += state == ViewModel::MediaItem::InitState || state == ViewModel::MediaItem::CompressState;
        }
        return count;
    };
    long peakFamilyKiB = 0;
    std::set<std::string> decodersSeen;
    QElapsedTimer sampled;
    sampled.start();
    // Waits for events as the window's loop does, woken at least every 50 ms
    // to sample: a loop that only polls would spend a core of its own.
    QTimer wake;
    wake.start(50);
    while (working() > 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (sampled.elapsed() >= 50) {
            peakFamilyKiB = std::max(peakFamilyKiB, familyKiB(decodersSeen));
            sampled.restart();
        }
    }
    const double elapsed = timer.elapsed() / 1000.0;
    batchRuns = false;
    if (beside.joinable())
        beside.join();
    const Cpu program = usage(RUSAGE_SELF) - programBefore - besideCpu;
    const Cpu decoders = childrenCpu() - decodersBefore;

    std::map<int, int> states;
    uint64_t inputBytes = 0, outputBytes = 0;
    for (const auto& item : items) {
        if (items.size() <= 16)
            std::printf("%-14s state %d error %d, %.1f MiB to %.1f MiB\n", qPrintable(QFileInfo(item->inputPath()).fileName()),
                item->state(), item->error(), item->inputBytes() / 1048576.0, item->outputBytes() / 1048576.0);
        ++states[item->state()];
        inputBytes += item->inputBytes();
        outputBytes += item->outputBytes();
    }
    std::printf("pictures %d (%dx%d), preset %d, format %d\n", static_cast<int>(items.size()), options.width,
        options.height, options.preset, options.format);
    std::printf("total time %.1f s, %.2f s per picture\n", elapsed, elapsed / items.size());
    std::printf("peak RSS %.0f MiB (at start %.0f MiB); with the decoders %.0f MiB; decode budget %.0f MiB\n",
        statusKiB("VmHWM:") / 1024.0, startKiB / 1024.0, peakFamilyKiB / 1024.0,
        ViewModel::DecodeQueue::defaultBudget() / 1048576.0);
    std::printf("done %d, warning %d, error %d; input %.1f MiB, output %.1f MiB\n",
        states[ViewModel::MediaItem::DoneState], states[ViewModel::MediaItem::WarningState],
        states[ViewModel::MediaItem::ErrorState], inputBytes / 1048576.0, outputBytes / 1048576.0);
    printCpu("batch", program, decoders, items.size(), qtReaderCpuPerPicture(inputs));
    if (besidePictures > 0)
        std::printf("Qt's reader beside the batch %.3f ms a picture (%d pictures)\n",
            besideCpu.total() * 1000 / besidePictures, besidePictures);
    // What the decoders' starts take of their time: on a virtual machine a
    // start (the libraries' mappings and relocations) costs far more.
    const Cpu start = decoderStartCpu(5);
    const auto started = static_cast<double>(decodersSeen.size());
    std::printf("a decoder's start %.1f ms (kernel %.1f); decoders seen %d; decoders a picture without their starts "
                "%.3f ms\n",
        start.total() * 1000, start.system * 1000, static_cast<int>(started),
        std::max(0.0, decoders.total() - started * start.total()) * 1000 / items.size());
    items.clear();
    settings.reset();
    return 0;
}
