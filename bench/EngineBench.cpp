// Compresses pictures through the compressor context for every output format
// and route, and a generated PDF of photos through the PDF route, and prints
// speed, size ratio, the route's own peak memory and the engine's time over
// the format library called directly.
//
//   lumora_engine_bench [folder-of-pictures] [--repeat N] [--pdf-pages N] [--only ROUTE-TEXT]
//   lumora_engine_bench --lossy-png-batch [--repeat N]
//
// Beside each route runs its peer, the command-line tool of the same format
// library, on the same pixels when it is installed. --lossy-png-batch compares
// a two-worker batch of eight lossy PNG encodes with OpenMP teams as large as
// the machine, one OpenMP thread each, and the engine's own teams.
//
// Every row runs in a child process of its own, so that its peak memory is
// its own: the peak is reset after the input is loaded, and the column shows
// the input image plus what the route added on top of it.

#include "BenchInputs.h"
#include "DirectCodecs.h"

#include "lumora/AtomicFile.h"
#include "lumora/Md5.h"
#include "lumora/image/pnglossy/Codec.h"
#include "lumora/compressor/ApplicationContext.h"
#include "lumora/pixshrink/ErrorCategory.h"
#include "lumora/pixshrink/Pixshrink.h"

#include <boost/filesystem.hpp>
#include <boost/log/core.hpp>

#include <QCoreApplication>

#include <fcntl.h>
#include <malloc.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// The program starts itself again for each measurement: main and batchMain call runChild, the
// child enters childMain, and imageChild, pdfChild or batchChild prints tab-separated lines to a
// pipe. The parent splits them with lines and fields, and printRow and printPeers format the
// table. Standard output is thus the protocol between the processes: a key printed in a child and
// the key read in the parent must change together. Image and PDF children time the library, the
// engine through measureEngine, and then the peer tools. They share a temporary folder that the
// parent creates and removes, and put their process id into file names.
extern char** environ;

using namespace lumora;
namespace fs = boost::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// A route has a quality, a target fraction or neither; the ones with neither are the lossless
// routes. The choice steers which yardsticks run: a target route has no direct library time and no
// peers, but lists its encodes instead.
struct Route {
    const char* name;
    pixshrink::ImageFormat format;
    pixshrink::CompressionType type;
    boost::optional<uint64_t> quality;
    double targetFraction; // > 0: desired weight as a fraction of the input size
};

// The parent passes a child the index into this table, not the name. Both are the same executable,
// so the index means the same route on both sides.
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
    // No runs give 0, which printRow takes as "not measured" when it decides whether a ratio can
    // be shown.
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

// Takes its vector by value because it sorts it; the caller's order stays. An even count averages
// the two middle values: 1, 2, 4, 9 gives 3.
double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t middle = v.size() / 2;
    return v.size() % 2 ? v[middle] : (v[middle - 1] + v[middle]) / 2;
}

// ---- peers: the formats' own command-line tools ------------------------------

bool installed(const std::string& tool)
{
    // Looks through PATH for an executable file of that name, so a missing tool is told apart from
    // one that fails. An unset PATH finds nothing, and empty entries are skipped.
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && access((folder + "/" + tool).c_str(), X_OK) == 0)
            return true;
    return false;
}

// Runs a tool from an argument list (no shell), its output thrown away; the
// exit status, or -1 when it could not start or ended by a signal.
int runTool(const std::vector<std::string>& arguments)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output of this process is the pipe to the parent, so whatever a tool prints there
    // would end up among the result lines.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The pointers refer to the strings in `arguments`, which stay alive until the tool has ended.
    // The list must close with a null pointer.
    std::vector<char*> argv;
    for (const auto& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// `output` must be the very path that the arguments tell the tool to write: measurePeer removes it
// before each run and takes the size from it afterwards.
struct Peer {
    std::string text; // the command as the table shows it
    std::vector<std::string> arguments;
    std::string output;
};

// A non-empty `error` means a run failed: `bytes` is then still 0 and `times` may hold fewer
// entries than asked for.
struct PeerRuns {
    std::string error;
    std::vector<double> times;
    std::uintmax_t bytes = 0;
};

// Declared ahead of its definition because measurePeer needs it.
std::uintmax_t fileSize(const fs::path& path);

// A warm-up run, then `repeat` timed runs, each into a fresh file.
PeerRuns measurePeer(const Peer& peer, int repeat)
{
    PeerRuns runs;
    for (int r = 0; r <= repeat; ++r) {
        boost::system::error_code ec;
        // Removing the old file comes before the clock starts, so it is not charged to the tool.
        // With `repeat` 3 the loop runs four times and keeps three times.
        fs::remove(peer.output, ec);
        const auto t0 = Clock::now();
        const int status = runTool(peer.arguments);
        const double took = seconds(Clock::now() - t0);
        if (status != 0) {
            runs.error = "exit " + std::to_string(status);
            return runs;
        }
        if (r > 0)
            runs.times.push_back(took);
    }
    // The last run's file is still there at this point; runPeers deletes it after the line is
    // printed.
    runs.bytes = fileSize(peer.output);
    return runs;
}

void printPeer(const std::string& name, const PeerRuns& runs)
{
    // A name such as "pngquant --quality=30-30 --nofs" holds an equals sign itself. It survives
    // because fields splits at the first one only; a tab inside a value would break the line
    // apart.
    std::printf("peer\tname=%s\terror=%s\tfastest=%.6f\tmedian=%.6f\tbytes=%ju\n", name.c_str(), runs.error.c_str(),
        fastest(runs.times), median(runs.times), runs.bytes);
}

// ---- memory of this process -------------------------------------------------

long statusKiB(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    // The key includes its colon. For "VmRSS:   5120 kB" atol skips the blanks after the key and
    // stops at the unit, giving 5120; a key that is not found gives -1.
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
    // Heap memory that was freed but kept by malloc would otherwise count as resident, raise the
    // base, and hide part of what the route allocates later.
    malloc_trim(0);
    // The temporary stream is flushed and closed at the end of this statement, so the kernel has
    // reset the peak before the resident size is read.
    std::ofstream("/proc/self/clear_refs") << "5";
    return statusKiB("VmRSS:");
}

long peakKiB()
{
    // VmHWM is the highest resident size since the last reset, so resetPeakKiB has to come first
    // for the value to belong to one run.
    return statusKiB("VmHWM:");
}

// ---- child processes ----------------------------------------------------------

// Runs this program with the arguments and returns what it printed; a
// non-empty `ompWaitPolicy` is the child's OMP_WAIT_POLICY ("-" unsets it).
std::string runChild(const std::vector<std::string>& arguments, const std::string& ompWaitPolicy = {})
{
    int fds[2];
    if (pipe(fds) != 0)
        return "error\tpipe failed";
    const pid_t pid = fork();
    if (pid == 0) {
        // Standard output becomes the pipe's write end; the two original descriptors are then
        // closed, since the new program needs neither.
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        // The variable is changed after the fork, so the parent keeps its own environment, and
        // before the exec, because the OpenMP runtime reads it while the new program starts.
        if (ompWaitPolicy == "-")
            unsetenv("OMP_WAIT_POLICY");
        else if (!ompWaitPolicy.empty())
            setenv("OMP_WAIT_POLICY", ompWaitPolicy.c_str(), 1);
        std::vector<char*> argv;
        for (const auto& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // /proc/self/exe names the running executable itself, whatever argv[0] says and wherever
        // the current folder is.
        execv("/proc/self/exe", argv.data());
        // Reached only if execv failed. _exit leaves the copied stdio buffers alone; exit would
        // flush table text the parent had buffered into the pipe.
        _exit(127);
    }
    // While the parent held its own write end open, the read loop below would never see the end of
    // the stream.
    close(fds[1]);
    std::string out;
    char buffer[4096];
    ssize_t n;
    // The pipe is drained before waitpid: a child that prints more than the pipe can hold would
    // block, and a parent already waiting for its exit would wait forever.
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A death by signal outranks the output, so a child that crashed after printing its row is
    // still reported as failed.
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
    // The newline goes first, or it would become part of the last value.
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    std::istringstream in(text);
    std::string field;
    std::getline(in, field, '\t');
    out["kind"] = field;
    while (std::getline(in, field, '\t')) {
        // "row\tcode=0" becomes kind "row" and code "0". A field without an equals sign, such as
        // the message of an error line, is stored under "text".
        const auto eq = field.find('=');
        if (eq == std::string::npos)
            out["text"] = field;
        else
            out[field.substr(0, eq)] = field.substr(eq + 1);
    }
    return out;
}

// An error, for instance a file that a failed run never wrote, counts as size 0 instead of
// throwing.
std::uintmax_t fileSize(const fs::path& path)
{
    boost::system::error_code ec;
    const auto size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

// Turns the engine's asynchronous call into a blocking one. The callback refers to a promise on
// this stack, which works because the function waits for its value before it returns.
std::error_code runEngine(compressor::ApplicationContext& engine, compressor::Task task, const std::string& out)
{
    std::promise<std::error_code> done;
    engine.compress(std::move(task), out, [&done](std::error_code ec, std::string) { done.set_value(ec); });
    return done.get_future().get();
}

// `code` holds the first failure, which also stops the runs after it. `extraKiB` and `outBytes`
// come from the memory run, `times` from the timed runs only.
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
    // One engine serves all the runs, so the threads that the warm-up started are the ones the
    // later runs use.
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
    // Read before the timed runs, so only the single measured run can have raised the peak. A base
    // of 50,000 KiB and a peak of 80,000 KiB give 30,000 KiB.
    runs.extraKiB = peakKiB() - base;
    // The size is taken here because the loop below starts by removing the file.
    runs.outBytes = fileSize(out);
    for (int r = 0; r < repeat && !runs.code; ++r) {
        // A fresh file each time, as the program's results are: replacing a
        // file costs the file system more than writing a new one.
        boost::system::error_code ec;
        fs::remove(out, ec);
        // Building the task copies its input, so it happens before the clock starts.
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
    // Owns the wrapped codec but only refers to `asked`, so the vector must outlive this object.
    // The caller reads it once the run is over.
    CountingCodec(std::unique_ptr<image::CodecBase> inner, std::vector<int>& asked)
        : inner_(std::move(inner)), asked_(asked)
    {
    }
    image::Image decode(image::RawData data) override { return inner_->decode(std::move(data)); }
    image::RawData encode(const image::Image& image, boost::optional<int> quality) override
    {
        // An encode without a quality is recorded as -1, so it still counts in the list.
        asked_.push_back(quality.value_or(-1));
        return inner_->encode(image, quality);
    }

private:
    std::unique_ptr<image::CodecBase> inner_;
    std::vector<int>& asked_;
};

// A null `q` stands for the lossless WebP and HEIF routes. Target routes have no quality either,
// but imageChild does not call this function for them.
std::size_t directEncode(const Route& route, const image::Image& image)
{
    const int quality = route.quality ? static_cast<int>(*route.quality) : 0;
    const int* q = route.quality ? &quality : nullptr;
    switch (route.format) {
    case pixshrink::ImageFormat::Jpeg: return bench::directJpeg(image, quality);
    case pixshrink::ImageFormat::Png: return bench::directPng(image);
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
    // The process id keeps the name apart from those of other children in the shared folder.
    const fs::path target = dir / ("save-" + std::to_string(getpid()) + ".out");
    std::vector<double> times;
    for (int r = 0; r < repeat; ++r) {
        const auto t0 = Clock::now();
        AtomicFile file(target.string());
        // The clock covers the whole sequence from creating the AtomicFile to its commit. If a
        // step fails the function gives 0, and the table shows "-" for the ratio that needs it.
        if (!file.open(false) || std::fwrite(data.data(), 1, data.size(), file.file()) != data.size() || !file.commit())
            return 0;
        times.push_back(seconds(Clock::now() - t0));
        boost::system::error_code ec;
        fs::remove(target, ec);
    }
    return fastest(times);
}

// The engine image as files the peers read: PNG, and PPM or PGM for cjpeg.
bool writePeerInputs(const image::Image& image, const std::string& png, const std::string& pnm)
{
    // Indexed by the channel count: 1 is grey, 3 is RGB, 4 is RGBA. Zero and two channels have no
    // format here, so such an image returns false and its peers are not run.
    static const QImage::Format formats[] = {QImage::Format_Invalid, QImage::Format_Grayscale8,
        QImage::Format_Invalid, QImage::Format_RGB888, QImage::Format_RGBA8888};
    if (image.channels() < 1 || image.channels() > 4 || formats[image.channels()] == QImage::Format_Invalid)
        return false;
    // The QImage uses the engine image's pixels without copying them, so `image` must stay alive
    // while it is saved. The stride is passed because rows may be longer than their pixels.
    const QImage wrapped(image.data(), image.width(), image.height(), image.stride(), formats[image.channels()]);
    // PGM and PPM have no alpha channel, so a four-channel image is written as PNG only.
    return wrapped.save(QString::fromStdString(png), "PNG")
        && (image.channels() == 4 || wrapped.save(QString::fromStdString(pnm), image.channels() == 1 ? "PGM" : "PPM"));
}

std::vector<Peer> imagePeers(const Route& route, const std::string& png, const std::string& pnm, const fs::path& dir)
{
    // The commands below are given a quality, and a target route has none to pass on.
    if (route.targetFraction > 0)
        return {};
    const std::string q = route.quality ? std::to_string(*route.quality) : "";
    const std::string out = (dir / ("peer-" + std::to_string(getpid()) + ".out")).string();
    const bool lossless = route.type == pixshrink::CompressionType::Lossless;
    switch (route.format) {
    case pixshrink::ImageFormat::Jpeg:
        return {{"cjpeg -quality " + q + " -baseline", {"cjpeg", "-quality", q, "-baseline", "-outfile", out, pnm}, out}};
    case pixshrink::ImageFormat::Png:
        if (lossless)
            return {{"optipng -nx -zc9 -zm8 -zs0 -f5", {"optipng", "-quiet", "-nx", "-zc9", "-zm8", "-zs0", "-f5", "-out", out, png},
                out}};
        // The lowest and highest accepted quality are the same, "30-30" for this table's route. If
        // pngquant cannot reach the minimum it exits with an error status, which appears in the
        // table as a failed peer.
        return {{"pngquant --quality=" + q + "-" + q + " --nofs",
            {"pngquant", "--quality=" + q + "-" + q, "--nofs", "--force", "--output", out, png}, out}};
    case pixshrink::ImageFormat::Webp:
        if (lossless)
            return {{"cwebp -lossless -q 70", {"cwebp", "-quiet", "-lossless", "-q", "70", png, "-o", out}, out}};
        return {{"cwebp -q " + q, {"cwebp", "-quiet", "-q", q, png, "-o", out}, out}};
    case pixshrink::ImageFormat::Heif:
        if (lossless)
            return {};
        // The output name gets the .heic suffix in both places: in the arguments and in the path
        // that is later measured and removed.
        return {{"heif-enc -q " + q, {"heif-enc", "-q", q, png, "-o", out + ".heic"}, out + ".heic"}};
    }
    return {};
}

void runPeers(const std::vector<Peer>& peers, int repeat)
{
    for (const Peer& peer : peers) {
        if (!installed(peer.arguments.front())) {
            // printPeers recognises the prefix "not installed: " and cuts it off by its length, so
            // the text must stay the same in both functions.
            printPeer(peer.text, PeerRuns{"not installed: " + peer.arguments.front(), {}, 0});
            continue;
        }
        printPeer(peer.text, measurePeer(peer, repeat));
        boost::system::error_code ec;
        fs::remove(peer.output, ec);
    }
}

// One picture through one route; prints its row, then a line per peer.
int imageChild(const std::string& source, int routeIndex, int repeat, const fs::path& outDir)
{
    const Route& route = routes[routeIndex];
    QImage picture;
    std::uintmax_t inputBytes = 0;
    int w = 0, h = 0;
    unsigned seed = 0;
    // "generated:1920x1080:1" fills all three values and makes a picture of that size with seed 1.
    // Any other text fails to match and is taken as a file path.
    if (std::sscanf(source.c_str(), "generated:%dx%d:%u", &w, &h, &seed) == 3) {
        picture = bench::photoLike(w, h, seed);
        // A generated picture has no file, so its uncompressed bytes serve as the input size. The
        // cast makes the multiplication 64 bits wide.
        inputBytes = static_cast<std::uintmax_t>(picture.bytesPerLine()) * picture.height();
    } else {
        std::string error;
        picture = bench::readPicture(source, error);
        if (picture.isNull()) {
            // The word "unreadable" is a kind of its own: main stops trying routes for this
            // picture and lists it under the table.
            std::printf("unreadable\t%s\n", error.c_str());
            return 0;
        }
        inputBytes = fileSize(source);
    }
    const bool lossless = route.type == pixshrink::CompressionType::Lossless;
    const image::Image image = bench::engineImage(std::move(picture), route.format, lossless);
    // Drops this function's hold on the Qt picture, so that it does not stay in memory through the
    // measurements beside the engine's image.
    picture = QImage();
    const double raw = double(image.stride()) * image.height();

    pixshrink::Parameters parameters;
    parameters.compressionType = route.type;
    parameters.quality = route.quality;
    // The target follows the input size: 8% of a 5,000,000-byte file asks for 400,000 bytes.
    if (route.targetFraction > 0)
        parameters.desiredWeight = static_cast<uint64_t>(double(inputBytes) * route.targetFraction);

    // The library alone, once to warm up and then timed. Lossy PNG has none:
    // driving libimagequant and libpng directly only rebuilds the engine's own
    // design; its yardstick is the peer, pngquant.
    std::vector<double> direct;
    std::string directError;
    const bool lossyPng = route.format == pixshrink::ImageFormat::Png && route.quality;
    // A target route has no single library call to compare with, since the engine must first find
    // the quality.
    if (route.targetFraction <= 0 && !lossyPng) {
        for (int r = 0; r <= repeat && directError.empty(); ++r) {
            const auto t0 = Clock::now();
            try {
                directEncode(route, image);
            } catch (const std::exception& e) {
                // An exception from the library ends the loop but not the row: the engine is still
                // measured, and the text is shown if the engine fails as well.
                directError = e.what();
            }
            if (r > 0)
                direct.push_back(seconds(Clock::now() - t0));
        }
    }

    const fs::path out = outDir / ("row-" + std::to_string(getpid()) + ".out");
    const EngineRuns runs = measureEngine(
        [&] {
            // Each call copies the image into a new task, because the engine takes the task over.
            // measureEngine makes these calls outside the timed stretches.
            compressor::Task task;
            task.imageTask = compressor::ImageTask{image, parameters, route.format};
            return task;
        },
        out, repeat);
    const std::error_code code = runs.code;

    std::string encodes;
    // A target route is run once more, outside the timing and without the engine, through a codec
    // that notes each quality asked for. This shows how many encodes the search takes.
    if (route.targetFraction > 0) {
        std::vector<int> asked;
        image::Image copy = image;
        pixshrink::Pixshrink run(std::move(copy), parameters, route.format, std::string(out.string()));
        run.perform(std::make_unique<CountingCodec>(pixshrink::createImageCodec(route.format, route.type), asked));
        for (int q : asked)
            encodes += (encodes.empty() ? "" : " ") + std::to_string(q);
        std::vector<int> sorted = asked;
        // Sorting a copy brings equal qualities next to each other while `asked` keeps the order
        // of the search. Qualities 50, 25, 37 print as "3: 50 25 37"; a second 25 would add the
        // remark.
        std::sort(sorted.begin(), sorted.end());
        if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
            encodes += " (repeats a quality)";
        encodes = std::to_string(asked.size()) + ": " + encodes;
    }
    boost::system::error_code ec;
    fs::remove(out, ec);
    // The save time only ever gets added to the library's time, so it is measured just where there
    // is such a time and the engine has succeeded.
    const double save = !code && !direct.empty() ? saveSeconds(runs.outBytes, outDir, repeat) : 0;

    // This has to be the first line printed: the parent reads the row from line one and looks for
    // peers in the lines after it.
    std::printf("row\tcode=%d\tmessage=%s\tdirectError=%s\tpixels=%.0f\tinput=%ju\toutput=%ju\traw=%.0f\textraKiB=%ld"
                "\tengine=%.6f\tengineMedian=%.6f\tdirect=%.6f\tsave=%.6f\tencodes=%s\n",
        code.value(), code.message().c_str(), directError.c_str(), double(image.width()) * image.height(), inputBytes,
        runs.outBytes, raw, runs.extraKiB, fastest(runs.times), median(runs.times), fastest(direct), save,
        encodes.c_str());

    const std::string stem = (outDir / ("in-" + std::to_string(getpid()))).string();
    const std::string png = stem + ".png", pnm = stem + (image.channels() == 1 ? ".pgm" : ".ppm");
    const std::vector<Peer> peers = imagePeers(route, png, pnm, outDir);
    // The peers' input files are written only now, after the engine's memory and time have been
    // taken, so encoding them cannot disturb either.
    if (!peers.empty() && writePeerInputs(image, png, pnm))
        runPeers(peers, repeat);
    fs::remove(png, ec);
    fs::remove(pnm, ec);
    return 0;
}

// The PDF route beside decoding and encoding its images with libjpeg-turbo.
int pdfChild(const std::string& pdf, int repeat, const fs::path& outDir)
{
    // The JPEG streams are taken out of the PDF before the timing, so the library's figure covers
    // decoding and encoding alone.
    std::vector<std::string> streams = bench::pdfJpegStreams(pdf);
    std::vector<double> direct;
    double pixels = 0, largest = 0;
    for (int r = 0; r <= repeat; ++r) {
        const auto t0 = Clock::now();
        for (const auto& jpeg : streams) {
            const image::Image decoded = bench::decodeJpeg(reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size());
            bench::encodeJpeg(decoded, pdfQuality);
            // Pixels are counted in the warm-up pass only; later passes see the same images.
            // `largest` is the size of the biggest decoded image and fills the raw column of the
            // PDF row.
            if (r == 0) {
                pixels += double(decoded.width()) * decoded.height();
                largest = std::max(largest, double(decoded.stride()) * decoded.height());
            }
        }
        if (r > 0)
            direct.push_back(seconds(Clock::now() - t0));
    }
    // Swapping with an empty vector releases the memory, where clear() would keep the capacity.
    // The streams would otherwise remain in the base of the memory measurement.
    std::vector<std::string>().swap(streams);

    const fs::path out = outDir / ("pdf-" + std::to_string(getpid()) + ".pdf");
    const EngineRuns runs = measureEngine(
        [&] {
            compressor::Task task;
            // The task carries the path and not the contents, so reading the PDF is part of the
            // engine's time and memory.
            task.pdfTask = compressor::PdfTask{pdfQuality, pdf};
            return task;
        },
        out, repeat);
    const std::error_code code = runs.code;
    boost::system::error_code ec;
    fs::remove(out, ec);
    std::printf("row\tcode=%d\tmessage=%s\tdirectError=\tpixels=%.0f\tinput=%ju\toutput=%ju\traw=%.0f\textraKiB=%ld"
                "\tengine=%.6f\tengineMedian=%.6f\tdirect=%.6f\tencodes=\n",
        code.value(), code.message().c_str(), pixels, fileSize(pdf), runs.outBytes, largest, runs.extraKiB,
        fastest(runs.times), median(runs.times), fastest(direct));
    const std::string peerOut = (outDir / ("peer-" + std::to_string(getpid()) + ".pdf")).string();
    // Both tools write to the same path, which works because runPeers finishes with one and
    // removes its file before it starts the next.
    runPeers({{"gs -sDEVICE=pdfwrite -dPDFSETTINGS=/ebook",
                  {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite", "-dPDFSETTINGS=/ebook",
                      "-sOutputFile=" + peerOut, pdf},
                  peerOut},
                 {"qpdf --recompress-flate", {"qpdf", "--recompress-flate", pdf, peerOut}, peerOut}},
        repeat);
    return 0;
}

// ---- lossy PNG in a two-worker batch ------------------------------------------

constexpr int batchPictures = 8;
constexpr int batchQuality = 30;

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // User and system time of all threads in the process. On several processors this can exceed
    // the wall time: two threads busy for one second give about 2.
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int availableProcessors()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // Counts the processors this process may run on, which can be fewer than the machine has. If
    // the query fails the answer is 1.
    return sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 1;
}

// Makes one digest over all files in list order, so a change in any file or in their order shows
// up. A missing file adds no bytes.
std::string md5Hex(const std::vector<fs::path>& files)
{
    md5::State state;
    md5::init(state);
    for (const auto& file : files) {
        std::ifstream in(file.string(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        md5::append(state, reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()));
    }
    uint8_t digest[16];
    md5::finish(state, digest);
    // Room for 32 hex digits and the terminator. Each snprintf writes two digits and a null, which
    // the next one overwrites.
    char text[33];
    for (int i = 0; i < 16; ++i)
        std::snprintf(text + 2 * i, 3, "%02x", digest[i]);
    return text;
}

// Eight lossy PNG encodes at once: through the engine, or on two threads of
// this program whose OpenMP teams are as large as the machine ("machine", as
// the engine had them) or one thread ("one"). Prints wall and CPU time and the
// MD5 of all outputs.
int batchChild(const std::string& policy, const fs::path& outDir)
{
    // The pictures are made before the clocks start. Seeds 40 to 47 are fixed, so each policy
    // encodes the same eight pictures and the digests can be compared.
    std::vector<image::Image> images;
    for (int i = 0; i < batchPictures; ++i)
        images.push_back(bench::engineImage(bench::photoLike(1280, 800, 40 + i), pixshrink::ImageFormat::Png, false));
    std::vector<fs::path> outputs;
    for (int i = 0; i < batchPictures; ++i)
        outputs.push_back(outDir / ("batch-" + std::to_string(getpid()) + "-" + std::to_string(i) + ".png"));
    pixshrink::Parameters parameters;
    parameters.quality = batchQuality;

    std::atomic<int> failures{0};
    const double cpu0 = cpuSeconds();
    const auto t0 = Clock::now();
    if (policy == "engine") {
        auto engine = compressor::ApplicationContext::create();
        // One promise per picture, since the encodes may finish in any order. The callback takes
        // the index by value and the vector by reference; the loop below waits for each promise
        // before the vector goes away.
        std::vector<std::promise<std::error_code>> done(batchPictures);
        for (int i = 0; i < batchPictures; ++i) {
            compressor::Task task;
            task.imageTask = compressor::ImageTask{images[i], parameters, pixshrink::ImageFormat::Png};
            engine->compress(std::move(task), outputs[i].string(),
                [&done, i](std::error_code ec, std::string) { done[i].set_value(ec); });
        }
        for (auto& d : done)
            failures += d.get_future().get() ? 1 : 0;
        engine->stop();
    } else {
        const int team = policy == "one" ? 1 : availableProcessors();
        std::atomic<int> next{0};
        auto worker = [&] {
            // Each worker sets the team size itself, on its own thread, before its first encode.
            image::pnglossy::setThreadTeamSize(team);
            // The shared atomic counter hands each index to one worker only, and a worker that
            // finishes early takes the next picture. The loop ends once the counter has passed the
            // last picture.
            for (int i = next++; i < batchPictures; i = next++) {
                image::Image copy = images[i];
                pixshrink::Pixshrink run(
                    std::move(copy), parameters, pixshrink::ImageFormat::Png, std::string(outputs[i].string()));
                failures += run.perform() ? 1 : 0;
            }
        };
        std::thread a(worker), b(worker);
        a.join();
        b.join();
    }
    // For the engine policy this includes creating and stopping the engine, as it includes
    // starting and joining the threads for the other two.
    const double wall = seconds(Clock::now() - t0);
    const double cpu = cpuSeconds() - cpu0;
    // The outputs are hashed only after both clocks have been read.
    std::printf("batch\twall=%.3f\tcpu=%.3f\tfailures=%d\tmd5=%s\n", wall, cpu, failures.load(),
        md5Hex(outputs).c_str());
    for (const auto& file : outputs) {
        boost::system::error_code ec;
        fs::remove(file, ec);
    }
    return 0;
}

std::vector<std::string> lines(const std::string& text);

int batchMain(const std::string& self, int repeat, const fs::path& outDir)
{
    const std::vector<std::string> policies{"machine", "one", "engine"};
    std::map<std::string, std::vector<double>> walls, cpus;
    std::map<std::string, std::string> digests;
    for (int r = 0; r < repeat; ++r) {
        // The policies take turns within each round, so a slow change in the machine's load falls
        // on all three and not on one.
        for (const auto& policy : policies) {
            // Before: libgomp's default wait; after: the passive wait the program starts with.
            const std::string wait = policy == "engine" ? "PASSIVE" : "-";
            // front() is valid even if the child's text is empty, because lines returns at least
            // one element.
            auto f = fields(lines(runChild({self, "--child", "batch", policy, outDir.string()}, wait)).front());
            // One failed child or encode ends the whole comparison with exit code 1, since the
            // medians would no longer cover the same work.
            if (f["kind"] != "batch" || f["failures"] != "0") {
                std::printf("%s: failed: %s\n", policy.c_str(), f["text"].c_str());
                return 1;
            }
            walls[policy].push_back(std::atof(f["wall"].c_str()));
            cpus[policy].push_back(std::atof(f["cpu"].c_str()));
            const std::string& md5 = f["md5"];
            // Keeps the first run's digest and marks a policy whose later output is not the same.
            if (!digests[policy].empty() && digests[policy] != md5)
                digests[policy] += " (differs between runs)";
            else if (digests[policy].empty())
                digests[policy] = md5;
        }
    }
    std::printf("%d lossy PNG encodes (1280x800, quality %d) on two workers; %d processors available; %d runs each\n",
        batchPictures, batchQuality, availableProcessors(), repeat);
    std::printf("%-34s %9s %9s %9s %14s  %s\n", "OpenMP teams", "wall md", "wall min", "CPU md", "CPU/picture md",
        "MD5 of the outputs");
    const std::map<std::string, std::string> names{{"machine", "machine-wide, spinning (before)"},
        {"one", "one thread each"}, {"engine", "the engine's, passive (after)"}};
    // The last figure divides the median CPU time by the eight pictures: 4 s in total is 0.5 s
    // each.
    for (const auto& policy : policies)
        std::printf("%-34s %8.2fs %8.2fs %8.2fs %13.3fs  %s\n", names.at(policy).c_str(), median(walls[policy]),
            fastest(walls[policy]), median(cpus[policy]), median(cpus[policy]) / batchPictures,
            digests[policy].c_str());
    return 0;
}

int childMain(int argc, char** argv)
{
    // Log records are switched off so that writing them takes no time in the measured runs.
    boost::log::core::get()->set_logging_enabled(false);
    QCoreApplication app(argc, argv);
    const std::string kind = argv[2];
    try {
        // The count includes the program name, "--child" and the kind, so an image child with its
        // source, route index, repeat count and folder has 7. main builds these lists in the same
        // order.
        if (kind == "image" && argc == 7)
            return imageChild(argv[3], std::atoi(argv[4]), std::atoi(argv[5]), argv[6]);
        if (kind == "pdf" && argc == 6)
            return pdfChild(argv[3], std::atoi(argv[4]), argv[5]);
        if (kind == "batch" && argc == 5)
            return batchChild(argv[3], argv[4]);
    } catch (const std::exception& e) {
        // The exception's text goes out as an error line, which printRow shows as a failed row, so
        // the parent can carry on with the next one.
        std::printf("error\t%s\n", e.what());
        return 1;
    }
    std::printf("error\tbad child arguments\n");
    return 2;
}

// ---- the table ----------------------------------------------------------------

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        out.push_back(line);
    // Callers use front() unchecked, so empty text gives one empty line, whose kind then matches
    // nothing.
    if (out.empty())
        out.emplace_back();
    return out;
}

// Tools of peers that were not installed, for the note under the table.
std::vector<std::string>& skippedPeers()
{
    // The list lives for the whole run: printPeers adds to it row by row, and main prints it once
    // at the end.
    static std::vector<std::string> skipped;
    return skipped;
}

// The peers' lines under a row: engine time and output size over the peer's.
void printPeers(const std::vector<std::string>& output, double engineMedian, double engineBytes)
{
    for (std::size_t i = 1; i < output.size(); ++i) {
        auto f = fields(output[i]);
        if (f["kind"] != "peer")
            continue;
        const std::string& error = f["error"];
        if (error.rfind("not installed: ", 0) == 0) {
            // 15 is the length of "not installed: "; what remains is the tool's name, listed once
            // however many rows miss it.
            const std::string tool = error.substr(15);
            if (std::find(skippedPeers().begin(), skippedPeers().end(), tool) == skippedPeers().end())
                skippedPeers().push_back(tool);
            continue;
        }
        std::printf("%-30s   vs %-44s", "", f["name"].c_str());
        if (!error.empty()) {
            std::printf(" failed: %s\n", error.c_str());
            continue;
        }
        const double peerMedian = std::atof(f["median"].c_str());
        const double peerBytes = std::atof(f["bytes"].c_str());
        // Above 1 the engine was slower or its output larger: 0.5 s against a peer's 0.25 s prints
        // 2.00. A zero from the peer prints 0 instead of dividing by it.
        std::printf(" time eng/peer %5.2f (peer %.3f s)   size eng/peer %5.3f\n",
            peerMedian > 0 ? engineMedian / peerMedian : 0, peerMedian, peerBytes > 0 ? engineBytes / peerBytes : 0);
    }
}

void printRow(const std::string& picture, const std::string& route, const std::string& text, bool pdf)
{
    auto f = fields(lines(text).front());
    // Covers error lines from childMain as well as the ones runChild makes up for a child that
    // crashed or stayed silent.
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
        // A failed route shows its code and whatever else is known, then returns, so its peers are
        // not printed either: there is no engine result to compare with.
        std::printf("  failed: code %d \"%s\"", code, f["message"].c_str());
        if (!f["directError"].empty())
            std::printf("; the library alone: %s", f["directError"].c_str());
        if (!f["encodes"].empty())
            std::printf("; encodes %s", f["encodes"].c_str());
        std::printf("\n");
        return;
    }
    const double engine = std::atof(f["engine"].c_str());
    const double engineMedian = std::atof(f["engineMedian"].c_str());
    const double direct = std::atof(f["direct"].c_str());
    const double save = std::atof(f["save"].c_str());
    const double pixels = std::atof(f["pixels"].c_str());
    const double outIn = output / std::atof(f["input"].c_str());
    char ratio[32] = "-";
    char savedRatio[32] = "-";
    // A library time of 0.40 s over an engine time of 0.50 s gives 0.80; adding 0.05 s for the
    // save gives 0.90. Without a direct time both columns keep "-".
    if (direct > 0 && engine > 0)
        std::snprintf(ratio, sizeof ratio, "%.2f", direct / engine);
    if (direct > 0 && save > 0 && engine > 0)
        std::snprintf(savedRatio, sizeof savedRatio, "%.2f", (direct + save) / engine);
    // Speed is millions of pixels over seconds: 1920x1080 is 2.07 million pixels, so 0.1 s gives
    // 20.74 MP/s.
    std::printf(" %7.2f %7.2f %6.3f%s %8.1f %8.2f %9.1f %8s %9s  %s\n", pixels / 1e6 / engine,
        engineMedian > 0 ? pixels / 1e6 / engineMedian : 0, outIn, outIn > 1 ? "!" : " ", raw / mib, output / mib,
        peak / mib, ratio, savedRatio, f["encodes"].c_str());
    printPeers(lines(text), engineMedian, output);
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before the options are parsed, because the loop below would reject "--child" as
    // unknown.
    if (argc > 2 && std::strcmp(argv[1], "--child") == 0)
        return childMain(argc, argv);

    int repeat = 3;
    int pdfPages = 6;
    std::string folder;
    std::string only;
    bool lossyPngBatch = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but comes last falls through to the usage text. The repeat
        // count is raised to at least 1, so there is a timed run to report; a page count of 0
        // turns the PDF row off.
        if (arg == "--lossy-png-batch")
            lossyPngBatch = true;
        else if (arg == "--repeat" && i + 1 < argc)
            repeat = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--pdf-pages" && i + 1 < argc)
            pdfPages = std::max(0, std::atoi(argv[++i]));
        else if (arg == "--only" && i + 1 < argc)
            only = argv[++i];
        else if (arg.compare(0, 1, "-") != 0 && folder.empty())
            folder = arg;
        else {
            std::fprintf(stderr,
                "usage: %s [folder-of-pictures] [--repeat N] [--pdf-pages N] [--only ROUTE-TEXT]\n"
                "       %s --lossy-png-batch [--repeat N]\n",
                argv[0], argv[0]);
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
        // Directory iteration comes in no fixed order; sorting keeps the rows in the same order
        // from run to run.
        std::sort(files.begin(), files.end());
        for (const auto& file : files)
            inputs.push_back({file.filename().string(), file.string()});
    } else {
        const int sizes[][2] = {{1920, 1080}, {1280, 960}, {800, 600}};
        unsigned seed = 1;
        for (auto& s : sizes) {
            const std::string size = std::to_string(s[0]) + "x" + std::to_string(s[1]);
            // This builds the text that imageChild takes apart with sscanf. The seeds count up
            // from 1, so each size always gets the same picture.
            inputs.push_back({"generated-" + size, "generated:" + size + ":" + std::to_string(seed++)});
        }
    }

    // Each run gets a folder of its own, with the percent signs replaced by random hex digits, so
    // two runs at once do not share files.
    const fs::path outDir = fs::temp_directory_path() / fs::unique_path("lumora-bench-%%%%-%%%%");
    fs::create_directories(outDir);
    const std::string self = argv[0];
    if (lossyPngBatch) {
        const int result = batchMain(self, repeat, outDir);
        boost::system::error_code ec;
        fs::remove_all(outDir, ec);
        return result;
    }

    std::printf("%-30s %-15s %7s %7s %7s %8s %8s %9s %8s %9s  %s\n", "picture", "route", "MP/s", "MP/s md", "out/in",
        "rawMiB", "outMiB", "peakMiB", "lib/eng", "+file/eng", "encodes");
    std::vector<std::string> unreadable;
    for (const auto& input : inputs) {
        for (int r = 0; r < routeCount; ++r) {
            // An empty `only` is found in any name, so all routes run unless --only narrows them.
            // The match is a plain substring: "lossless" selects the PNG, WebP and HEIF routes.
            if (std::string(routes[r].name).find(only) == std::string::npos)
                continue;
            const std::string line = runChild({self, "--child", "image", input.source, std::to_string(r),
                std::to_string(repeat), outDir.string()});
            auto f = fields(line);
            if (f["kind"] == "unreadable") {
                unreadable.push_back(input.name + ": " + f["text"]);
                // The picture would be just as unreadable for the remaining routes, so it is noted
                // once and they are skipped.
                break;
            }
            printRow(input.name, routes[r].name, line, false);
        }
    }

    if (pdfPages > 0) {
        const int width = 2400, height = 1600;
        const fs::path pdf = outDir / "photos.pdf";
        bench::writePhotoPdf(pdf.string(), pdfPages, width, height, 92);
        // The name for six pages is "generated 6+3x2400x1600.pdf", where the 3 stands for the
        // special pages after the plain photos.
        const std::string name = "generated " + std::to_string(pdfPages) + "+3x" + std::to_string(width) + "x"
            + std::to_string(height) + ".pdf";
        // The PDF row does not depend on --only. Its last argument tells printRow that no input
        // image was held in memory, so the peak is the added memory alone.
        printRow(name, "pdf q" + std::to_string(pdfQuality),
            runChild({self, "--child", "pdf", pdf.string(), std::to_string(repeat), outDir.string()}), true);
    }

    if (!unreadable.empty()) {
        std::printf("\nnot read:\n");
        for (const auto& u : unreadable)
            std::printf("  %s\n", u.c_str());
    }
    std::printf("\nMP/s: megapixels per second through the engine, fastest and median of %d runs. out/in: output\n"
                "size over input size; \"!\" marks an output larger than its input. peakMiB: the input image plus\n"
                "the most memory the route added in a warm run (the PDF row: what the route added). lib/eng: time\n"
                "of the format library called directly over the engine's time (PDF: libjpeg-turbo decoding and\n"
                "encoding its images; none for lossy PNG, where it would only rebuild the engine's own design:\n"
                "pngquant is its yardstick); 1.00 means the engine adds nothing. +file/eng: the same with the time of\n"
                "saving the output as the engine does (a new file, synced, renamed into place) added to the\n"
                "library's. vs: the peer tool on the same pixels (read from a PNG or PPM file; median of %d runs):\n"
                "engine time over the peer's (the peer also reads and decodes its input) and output size over the\n"
                "peer's. The PDF has %d pages of baseline JPEG photos and one each of a progressive JPEG, a JPEG in\n"
                "an ICC-based colour space and a JPEG with a soft mask.\n",
        repeat, repeat, pdfPages);
    if (!skippedPeers().empty()) {
        std::printf("\npeers not installed, skipped:");
        for (const auto& tool : skippedPeers())
            std::printf(" %s", tool.c_str());
        std::printf("\n");
    }
    boost::system::error_code ec;
    // Also clears away files left behind by children that ended early. An error here is ignored,
    // since the results are already printed.
    fs::remove_all(outDir, ec);
    return 0;
}
