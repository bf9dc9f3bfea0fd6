// Compresses pictures through the compressor context for every output format
// and route, and a generated PDF of photos through the PDF route, and prints
// speed, size ratio, the route's own peak memory and the engine's time over
// the format library called directly.
//
//   lumora_engine_bench [folder-of-pictures] [--repeat N] [--pdf-pages N] [--only ROUTE-TEXT]
//
// Every row runs in a child process of its own, so that its peak memory is
// its own: the peak is reset after the input is loaded, and the column shows
// the input image plus what the route added on top of it.

#include "BenchInputs.h"
#include "DirectCodecs.h"

#include "lumora/AtomicFile.h"
#include "lumora/compressor/ApplicationContext.h"
#include "lumora/pixshrink/ErrorCategory.h"
#include "lumora/pixshrink/Pixshrink.h"

#include <boost/filesystem.hpp>
#include <boost/log/core.hpp>

#include <QCoreApplication>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace lumora;
namespace fs = boost::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Route {
    const char* name;
    pixshrink::ImageFormat format;
    pixshrink::CompressionType type;
    boost::optional<uint64_t> quality;
    double targetFraction; // > 0: desired weight as a fraction of the input size
};

const Route routes[] = {
    {"jpeg q80", pixshrink::ImageFormat::Jpeg, pixshrink::CompressionType::Lossy, 80, 0},
    {"jpeg target 8%", pixshrink::ImageFormat::Jpeg, pixshrink::CompressionType::Lossy, boost::none, 0.08},
    {"png lossless", pixshrink::ImageFormat::Png, pixshrink::CompressionType::Lossless, boost::none, 0},
    {"png lossy q30", pixshrink::ImageFormat::Png, pixshrink::CompressionType::Lossy, 30, 0},
    {"webp q80", pixshrink::ImageFormat::Webp, pixshrink::CompressionType::Lossy, 80, 0},
    {"webp lossless", pixshrink::ImageFormat::Webp, pixshrink::CompressionType::Lossless, boost::none, 0},
    {"webp target 8%", pixshrink::ImageFormat::Webp, pixshrink::CompressionType::Lossy, boost::none, 0.08},
    {"heif q60", pixshrink::ImageFormat::Heif, pixshrink::CompressionType::Lossy, 60, 0},
    {"heif lossless", pixshrink::ImageFormat::Heif, pixshrink::CompressionType::Lossless, boost::none, 0},
    {"heif target 8%", pixshrink::ImageFormat::Heif, pixshrink::CompressionType::Lossy, boost::none, 0.08},
};
constexpr int routeCount = sizeof(routes) / sizeof(routes[0]);
constexpr int pdfQuality = 80;

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// The fastest run: on a busy machine the others mostly measure waiting for a processor.
double fastest(const std::vector<double>& v)
{
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

// ---- memory of this process -------------------------------------------------

long statusKiB(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(key);
    while (std::getline(status, line))
        if (line.compare(0, length, key) == 0)
            return std::atol(line.c_str() + length);
    return -1;
}

// Returns the resident size after freed memory went back to the system and
// the peak was reset to it.
long resetPeakKiB()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    return statusKiB("VmRSS:");
}

long peakKiB()
{
    return statusKiB("VmHWM:");
}

// ---- child processes ----------------------------------------------------------

// Runs this program with the arguments and returns what it printed.
std::string runChild(const std::vector<std::string>& arguments)
{
    int fds[2];
    if (pipe(fds) != 0)
        return "error\tpipe failed";
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> argv;
        for (const auto& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv("/proc/self/exe", argv.data());
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status))
        return "error\tchild ended by signal " + std::to_string(WTERMSIG(status));
    if (out.empty())
        return "error\tchild printed nothing (exit " + std::to_string(WEXITSTATUS(status)) + ")";
    return out;
}

// Tab-separated key=value fields after the first word.
std::map<std::string, std::string> fields(const std::string& line)
{
    std::map<std::string, std::string> out;
    std::string text = line;
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    std::istringstream in(text);
    std::string field;
    std::getline(in, field, '\t');
    out["kind"] = field;
    while (std::getline(in, field, '\t')) {
        const auto eq = field.find('=');
        if (eq == std::string::npos)
            out["text"] = field;
        else
            out[field.substr(0, eq)] = field.substr(eq + 1);
    }
    return out;
}

std::uintmax_t fileSize(const fs::path& path)
{
    boost::system::error_code ec;
    const auto size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

std::error_code runEngine(compressor::ApplicationContext& engine, compressor::Task task, const std::string& out)
{
    std::promise<std::error_code> done;
    engine.compress(std::move(task), out, [&done](std::error_code ec, std::string) { done.set_value(ec); });
    return done.get_future().get();
}

struct EngineRuns {
    std::error_code code;
    long extraKiB = 0;
    std::uintmax_t outBytes = 0;
    std::vector<double> times;
};

// A warm-up run, one run for memory, then up to `repeat` timed runs, through
// a fresh engine.
EngineRuns measureEngine(const std::function<compressor::Task()>& makeTask, const fs::path& out, int repeat)
{
    auto engine = compressor::ApplicationContext::create();
    EngineRuns runs;
    // What a process pays once (the engine's threads and their heaps, its code
    // paged in) is not the route's memory: the warm-up run pays it.
    runs.code = runEngine(*engine, makeTask(), out.string());
    boost::system::error_code removeError;
    fs::remove(out, removeError);
    // The task's copy of its input is made before the peak is reset, as the
    // caller's copy is.
    compressor::Task measured = makeTask();
    const long base = resetPeakKiB();
    if (!runs.code)
        runs.code = runEngine(*engine, std::move(measured), out.string());
    runs.extraKiB = peakKiB() - base;
    runs.outBytes = fileSize(out);
    for (int r = 0; r < repeat && !runs.code; ++r) {
        // A fresh file each time, as the program's results are: replacing a
        // file costs the file system more than writing a new one.
        boost::system::error_code ec;
        fs::remove(out, ec);
        compressor::Task task = makeTask();
        const auto t0 = Clock::now();
        runs.code = runEngine(*engine, std::move(task), out.string());
        runs.times.push_back(seconds(Clock::now() - t0));
    }
    engine->stop();
    return runs;
}

// Counts the encodes of one run and the qualities asked for.
class CountingCodec : public image::CodecBase {
public:
    CountingCodec(std::unique_ptr<image::CodecBase> inner, std::vector<int>& asked)
        : inner_(std::move(inner)), asked_(asked)
    {
    }
    image::Image decode(image::RawData data) override { return inner_->decode(std::move(data)); }
    image::RawData encode(const image::Image& image, boost::optional<int> quality) override
    {
        asked_.push_back(quality.value_or(-1));
        return inner_->encode(image, quality);
    }

private:
    std::unique_ptr<image::CodecBase> inner_;
    std::vector<int>& asked_;
};

std::size_t directEncode(const Route& route, const image::Image& image)
{
    const int quality = route.quality ? static_cast<int>(*route.quality) : 0;
    const int* q = route.quality ? &quality : nullptr;
    switch (route.format) {
    case pixshrink::ImageFormat::Jpeg: return bench::directJpeg(image, quality);
    case pixshrink::ImageFormat::Png: return q ? bench::directLossyPng(image, quality) : bench::directPng(image);
    case pixshrink::ImageFormat::Webp: return bench::directWebp(image, q);
    case pixshrink::ImageFormat::Heif: return bench::directHeif(image, q);
    }
    return 0;
}

// Writing a result as the engine must (a new file, synced, renamed into
// place): the fastest of `repeat` saves of `bytes` bytes.
double saveSeconds(std::size_t bytes, const fs::path& dir, int repeat)
{
    const std::vector<char> data(bytes, 'x');
    const fs::path target = dir / ("save-" + std::to_string(getpid()) + ".out");
    std::vector<double> times;
    for (int r = 0; r < repeat; ++r) {
        const auto t0 = Clock::now();
        AtomicFile file(target.string());
        if (!file.open(false) || std::fwrite(data.data(), 1, data.size(), file.file()) != data.size() || !file.commit())
            return 0;
        times.push_back(seconds(Clock::now() - t0));
        boost::system::error_code ec;
        fs::remove(target, ec);
    }
    return fastest(times);
}

// One picture through one route; prints one line.
int imageChild(const std::string& source, int routeIndex, int repeat, const fs::path& outDir)
{
    const Route& route = routes[routeIndex];
    QImage picture;
    std::uintmax_t inputBytes = 0;
    int w = 0, h = 0;
    unsigned seed = 0;
    if (std::sscanf(source.c_str(), "generated:%dx%d:%u", &w, &h, &seed) == 3) {
        picture = bench::photoLike(w, h, seed);
        inputBytes = static_cast<std::uintmax_t>(picture.bytesPerLine()) * picture.height();
    } else {
        std::string error;
        picture = bench::readPicture(source, error);
        if (picture.isNull()) {
            std::printf("unreadable\t%s\n", error.c_str());
            return 0;
        }
        inputBytes = fileSize(source);
    }
    const bool lossless = route.type == pixshrink::CompressionType::Lossless;
    const image::Image image = bench::engineImage(std::move(picture), route.format, lossless);
    picture = QImage();
    const double raw = double(image.stride()) * image.height();

    pixshrink::Parameters parameters;
    parameters.compressionType = route.type;
    parameters.quality = route.quality;
    if (route.targetFraction > 0)
        parameters.desiredWeight = static_cast<uint64_t>(double(inputBytes) * route.targetFraction);

    // The library alone, once to warm up and then timed.
    std::vector<double> direct;
    std::string directError;
    if (route.targetFraction <= 0) {
        for (int r = 0; r <= repeat && directError.empty(); ++r) {
            const auto t0 = Clock::now();
            try {
                directEncode(route, image);
            } catch (const std::exception& e) {
                directError = e.what();
            }
            if (r > 0)
                direct.push_back(seconds(Clock::now() - t0));
        }
    }

    const fs::path out = outDir / ("row-" + std::to_string(getpid()) + ".out");
    const EngineRuns runs = measureEngine(
        [&] {
            compressor::Task task;
            task.imageTask = compressor::ImageTask{image, parameters, route.format};
            return task;
        },
        out, repeat);
    const std::error_code code = runs.code;

    std::string encodes;
    if (route.targetFraction > 0) {
        std::vector<int> asked;
        image::Image copy = image;
        pixshrink::Pixshrink run(std::move(copy), parameters, route.format, std::string(out.string()));
        run.perform(std::make_unique<CountingCodec>(pixshrink::createImageCodec(route.format, route.type), asked));
        for (int q : asked)
            encodes += (encodes.empty() ? "" : " ") + std::to_string(q);
        std::vector<int> sorted = asked;
        std::sort(sorted.begin(), sorted.end());
        if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
            encodes += " (repeats a quality)";
        encodes = std::to_string(asked.size()) + ": " + encodes;
    }
    boost::system::error_code ec;
    fs::remove(out, ec);
    const double save = !code && !direct.empty() ? saveSeconds(runs.outBytes, outDir, repeat) : 0;

    std::printf("row\tcode=%d\tmessage=%s\tdirectError=%s\tpixels=%.0f\tinput=%ju\toutput=%ju\traw=%.0f\textraKiB=%ld"
                "\tengine=%.6f\tdirect=%.6f\tsave=%.6f\tencodes=%s\n",
        code.value(), code.message().c_str(), directError.c_str(), double(image.width()) * image.height(), inputBytes,
        runs.outBytes, raw, runs.extraKiB, fastest(runs.times), fastest(direct), save, encodes.c_str());
    return 0;
}

// The PDF route beside decoding and encoding its images with libjpeg-turbo.
int pdfChild(const std::string& pdf, int repeat, const fs::path& outDir)
{
    std::vector<std::string> streams = bench::pdfJpegStreams(pdf);
    std::vector<double> direct;
    double pixels = 0, largest = 0;
    for (int r = 0; r <= repeat; ++r) {
        const auto t0 = Clock::now();
        for (const auto& jpeg : streams) {
            const image::Image decoded = bench::decodeJpeg(reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size());
            bench::encodeJpeg(decoded, pdfQuality);
            if (r == 0) {
                pixels += double(decoded.width()) * decoded.height();
                largest = std::max(largest, double(decoded.stride()) * decoded.height());
            }
        }
        if (r > 0)
            direct.push_back(seconds(Clock::now() - t0));
    }
    std::vector<std::string>().swap(streams);

    const fs::path out = outDir / ("pdf-" + std::to_string(getpid()) + ".pdf");
    const EngineRuns runs = measureEngine(
        [&] {
            compressor::Task task;
            task.pdfTask = compressor::PdfTask{pdfQuality, pdf};
            return task;
        },
        out, repeat);
    const std::error_code code = runs.code;
    boost::system::error_code ec;
    fs::remove(out, ec);
    std::printf("row\tcode=%d\tmessage=%s\tdirectError=\tpixels=%.0f\tinput=%ju\toutput=%ju\traw=%.0f\textraKiB=%ld"
                "\tengine=%.6f\tdirect=%.6f\tencodes=\n",
        code.value(), code.message().c_str(), pixels, fileSize(pdf), runs.outBytes, largest, runs.extraKiB,
        fastest(runs.times), fastest(direct));
    return 0;
}

int childMain(int argc, char** argv)
{
    boost::log::core::get()->set_logging_enabled(false);
    QCoreApplication app(argc, argv);
    const std::string kind = argv[2];
    try {
        if (kind == "image" && argc == 7)
            return imageChild(argv[3], std::atoi(argv[4]), std::atoi(argv[5]), argv[6]);
        if (kind == "pdf" && argc == 6)
            return pdfChild(argv[3], std::atoi(argv[4]), argv[5]);
    } catch (const std::exception& e) {
        std::printf("error\t%s\n", e.what());
        return 1;
    }
    std::printf("error\tbad child arguments\n");
    return 2;
}

// ---- the table ----------------------------------------------------------------

void printRow(const std::string& picture, const std::string& route, const std::string& line, bool pdf)
{
    auto f = fields(line);
    if (f["kind"] != "row") {
        std::printf("%-30s %-15s  failed: %s\n", picture.c_str(), route.c_str(), f["text"].c_str());
        return;
    }
    const double mib = 1024.0 * 1024.0;
    const double raw = std::atof(f["raw"].c_str());
    const double extra = std::atof(f["extraKiB"].c_str()) * 1024.0;
    const double output = std::atof(f["output"].c_str());
    // An image row holds its input image; the PDF row holds no picture before it starts.
    const double peak = pdf ? extra : raw + extra;
    const int code = std::atoi(f["code"].c_str());
    std::printf("%-30s %-15s", picture.c_str(), route.c_str());
    if (code != 0) {
        std::printf("  failed: code %d \"%s\"", code, f["message"].c_str());
        if (!f["directError"].empty())
            std::printf("; the library alone: %s", f["directError"].c_str());
        if (!f["encodes"].empty())
            std::printf("; encodes %s", f["encodes"].c_str());
        std::printf("\n");
        return;
    }
    const double engine = std::atof(f["engine"].c_str());
    const double direct = std::atof(f["direct"].c_str());
    const double save = std::atof(f["save"].c_str());
    char ratio[32] = "-";
    char savedRatio[32] = "-";
    if (direct > 0 && engine > 0)
        std::snprintf(ratio, sizeof ratio, "%.2f", direct / engine);
    if (direct > 0 && save > 0 && engine > 0)
        std::snprintf(savedRatio, sizeof savedRatio, "%.2f", (direct + save) / engine);
    std::printf(" %7.2f %7.3f %8.1f %8.2f %9.1f %8s %9s  %s\n", std::atof(f["pixels"].c_str()) / 1e6 / engine,
        output / std::atof(f["input"].c_str()), raw / mib, output / mib, peak / mib, ratio, savedRatio,
        f["encodes"].c_str());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && std::strcmp(argv[1], "--child") == 0)
        return childMain(argc, argv);

    int repeat = 3;
    int pdfPages = 6;
    std::string folder;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--repeat" && i + 1 < argc)
            repeat = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--pdf-pages" && i + 1 < argc)
            pdfPages = std::max(0, std::atoi(argv[++i]));
        else if (arg == "--only" && i + 1 < argc)
            only = argv[++i];
        else if (arg.compare(0, 1, "-") != 0 && folder.empty())
            folder = arg;
        else {
            std::fprintf(stderr, "usage: %s [folder-of-pictures] [--repeat N] [--pdf-pages N] [--only ROUTE-TEXT]\n",
                argv[0]);
            return 2;
        }
    }
    if (!folder.empty() && !fs::is_directory(folder)) {
        std::fprintf(stderr, "%s: not a folder\n", folder.c_str());
        return 2;
    }

    struct Input {
        std::string name;
        std::string source;
    };
    std::vector<Input> inputs;
    if (!folder.empty()) {
        std::vector<fs::path> files;
        for (auto& entry : fs::directory_iterator(folder))
            if (fs::is_regular_file(entry.path()))
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const auto& file : files)
            inputs.push_back({file.filename().string(), file.string()});
    } else {
        const int sizes[][2] = {{1920, 1080}, {1280, 960}, {800, 600}};
        unsigned seed = 1;
        for (auto& s : sizes) {
            const std::string size = std::to_string(s[0]) + "x" + std::to_string(s[1]);
            inputs.push_back({"generated-" + size, "generated:" + size + ":" + std::to_string(seed++)});
        }
    }

    const fs::path outDir = fs::temp_directory_path() / fs::unique_path("lumora-bench-%%%%-%%%%");
    fs::create_directories(outDir);
    const std::string self = argv[0];

    std::printf("%-30s %-15s %7s %7s %8s %8s %9s %8s %9s  %s\n", "picture", "route", "MP/s", "out/in", "rawMiB",
        "outMiB", "peakMiB", "lib/eng", "+file/eng", "encodes");
    std::vector<std::string> unreadable;
    for (const auto& input : inputs) {
        for (int r = 0; r < routeCount; ++r) {
            if (std::string(routes[r].name).find(only) == std::string::npos)
                continue;
            const std::string line = runChild({self, "--child", "image", input.source, std::to_string(r),
                std::to_string(repeat), outDir.string()});
            auto f = fields(line);
            if (f["kind"] == "unreadable") {
                unreadable.push_back(input.name + ": " + f["text"]);
                break;
            }
            printRow(input.name, routes[r].name, line, false);
        }
    }

    if (pdfPages > 0) {
        const int width = 2400, height = 1600;
        const fs::path pdf = outDir / "photos.pdf";
        bench::writePhotoPdf(pdf.string(), pdfPages, width, height, 92);
        const std::string name = "generated " + std::to_string(pdfPages) + "x" + std::to_string(width) + "x"
            + std::to_string(height) + ".pdf";
        printRow(name, "pdf q" + std::to_string(pdfQuality),
            runChild({self, "--child", "pdf", pdf.string(), std::to_string(repeat), outDir.string()}), true);
    }

    if (!unreadable.empty()) {
        std::printf("\nnot read:\n");
        for (const auto& u : unreadable)
            std::printf("  %s\n", u.c_str());
    }
    std::printf("\nMP/s: megapixels per second through the engine (fastest of %d runs). peakMiB: the input image\n"
                "plus the most memory the route added in a warm run (the PDF row: what the route added). lib/eng:\n"
                "time of the format library called directly over the engine's time (PDF: libjpeg-turbo decoding\n"
                "and encoding its images); 1.00 means the engine adds nothing. +file/eng: the same with the time\n"
                "of saving the output as the engine does (a new file, synced, renamed into place) added to the\n"
                "library's.\n",
        repeat);
    boost::system::error_code ec;
    fs::remove_all(outDir, ec);
    return 0;
}
