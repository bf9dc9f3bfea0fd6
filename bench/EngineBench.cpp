// Compresses pictures through the compressor context for every output format
// and route, and prints speed, size ratio, peak memory and the cost of the
// engine's own layers over one direct codec call.
//
//   lumora_engine_bench [folder-of-jpeg-or-png] [--repeat N]

#include "lumora/compressor/ApplicationContext.h"
#include "lumora/image/jpeg/Codec.h"
#include "lumora/image/png/Codec.h"
#include "lumora/pixshrink/Pixshrink.h"

#include <boost/filesystem.hpp>
#include <boost/log/core.hpp>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <future>
#include <iterator>
#include <random>
#include <string>
#include <vector>

using namespace lumora;
namespace fs = boost::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Picture {
    std::string name;
    image::Image image;
    std::uint64_t inputBytes; // file size, or the raw pixel bytes of a generated picture
};

// Smooth shading, edges and sensor-like noise, so the codecs meet photo-like data.
image::Image photoLike(int width, int height, unsigned seed)
{
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0.0, 4.0);
    std::vector<uint8_t> pixels(static_cast<std::size_t>(width) * height * 3);
    const double cx = width * 0.6, cy = height * 0.4;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double r = std::hypot(x - cx, y - cy) / width;
            const double sky = 0.5 + 0.5 * std::cos(y * 3.0 / height);
            const bool leaf = std::sin(x / 23.0 + seed) * std::cos(y / 17.0) > 0.6;
            double rgb[3] = {200 * sky + 40 * std::sin(r * 9), 120 + 90 * std::cos(r * 5), 230 * sky};
            if (leaf) {
                rgb[0] = 40, rgb[1] = 140 + 30 * std::sin(x / 5.0), rgb[2] = 50;
            }
            uint8_t* p = pixels.data() + (static_cast<std::size_t>(y) * width + x) * 3;
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<uint8_t>(std::clamp(rgb[c] + noise(rng), 0.0, 255.0));
        }
    return image::Image(std::move(pixels), width, height, width * 3, 3);
}

std::vector<Picture> generatedPictures()
{
    std::vector<Picture> out;
    const int sizes[][2] = {{1920, 1080}, {1280, 960}, {800, 600}};
    unsigned seed = 1;
    for (auto& s : sizes) {
        image::Image img = photoLike(s[0], s[1], seed++);
        const std::uint64_t raw = static_cast<std::uint64_t>(img.stride()) * img.height();
        out.push_back({"generated-" + std::to_string(s[0]) + "x" + std::to_string(s[1]), std::move(img), raw});
    }
    return out;
}

std::vector<Picture> folderPictures(const fs::path& folder)
{
    std::vector<Picture> out;
    for (auto& entry : fs::directory_iterator(folder)) {
        const std::string ext = entry.path().extension().string();
        std::unique_ptr<image::CodecBase> decoder;
        if (ext == ".jpg" || ext == ".jpeg" || ext == ".JPG")
            decoder = std::make_unique<image::jpeg::Codec>();
        else if (ext == ".png" || ext == ".PNG")
            decoder = std::make_unique<image::png::Codec>();
        else
            continue;
        std::ifstream in(entry.path().string(), std::ios::binary);
        image::RawData bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::uint64_t size = bytes.size();
        try {
            image::Image img = decoder->decode(std::move(bytes));
            if (img.channels() == 3 || img.channels() == 4)
                out.push_back({entry.path().filename().string(), std::move(img), size});
        } catch (...) {
            std::fprintf(stderr, "skipping %s: cannot decode\n", entry.path().string().c_str());
        }
    }
    return out;
}

struct Route {
    const char* name;
    pixshrink::ImageFormat format;
    pixshrink::CompressionType type;
    boost::optional<uint64_t> quality;
    double targetFraction; // > 0: desired weight as a fraction of the input size
};

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

long peakMemoryKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    boost::log::core::get()->set_logging_enabled(false);
    int repeat = 3;
    std::vector<Picture> pictures;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--repeat" && i + 1 < argc)
            repeat = std::max(1, std::atoi(argv[++i]));
        else
            pictures = folderPictures(arg);
    }
    if (pictures.empty())
        pictures = generatedPictures();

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

    const fs::path outDir = fs::temp_directory_path() / fs::unique_path("lumora-bench-%%%%-%%%%");
    fs::create_directories(outDir);
    auto engine = compressor::ApplicationContext::create();

    std::printf("%-28s %-16s %8s %9s %9s %10s %8s\n", "picture", "route", "MP/s", "out/in", "code", "peakMiB",
        "engine/direct");
    for (const auto& picture : pictures) {
        const double megapixels = picture.image.width() * double(picture.image.height()) / 1e6;
        for (const auto& route : routes) {
            pixshrink::Parameters parameters;
            parameters.compressionType = route.type;
            parameters.quality = route.quality;
            if (route.targetFraction > 0)
                parameters.desiredWeight = static_cast<uint64_t>(picture.inputBytes * route.targetFraction);

            // One direct codec call on the same pixels, at the quality the route starts with.
            std::vector<double> direct, viaEngine;
            for (int r = 0; r < repeat; ++r) {
                auto codec = pixshrink::createImageCodec(route.format, route.type);
                const auto t0 = Clock::now();
                try {
                    codec->encode(picture.image,
                        route.quality ? boost::optional<int>(static_cast<int>(*route.quality))
                                      : (route.targetFraction > 0 ? boost::optional<int>(25) : boost::none));
                } catch (...) {
                    // the engine reports the same failure as its code
                }
                direct.push_back(seconds(Clock::now() - t0));
            }

            std::error_code code;
            std::uintmax_t outBytes = 0;
            for (int r = 0; r < repeat; ++r) {
                const fs::path out = outDir / (picture.name + "-" + std::to_string(r) + ".out");
                compressor::Task task;
                task.imageTask = compressor::ImageTask{picture.image, parameters, route.format};
                std::promise<std::error_code> done;
                const auto t0 = Clock::now();
                engine->compress(std::move(task), out.string(),
                    [&done](std::error_code ec, std::string) { done.set_value(ec); });
                code = done.get_future().get();
                viaEngine.push_back(seconds(Clock::now() - t0));
                boost::system::error_code ec;
                outBytes = fs::exists(out, ec) ? fs::file_size(out, ec) : 0;
                fs::remove(out, ec);
            }
            const double engineTime = median(viaEngine);
            std::printf("%-28s %-16s %8.2f %9.3f %9d %10.1f %8.2f\n", picture.name.c_str(), route.name,
                megapixels / engineTime, double(outBytes) / double(picture.inputBytes), code.value(),
                peakMemoryKiB() / 1024.0, engineTime / median(direct));
        }
    }
    engine->stop();
    boost::system::error_code ec;
    fs::remove_all(outDir, ec);
    return 0;
}
