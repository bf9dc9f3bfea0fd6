// A batch as the window runs it: one media item per picture of a folder, all
// created at once on the main thread with the real engine, and the time until
// every item is final and the process's peak resident size.
//
//   lumora_batch_bench FOLDER [--generate N [--only-generate]] [--size WxH] [--preset soft|medium|hard]
//       [--format same|png|jpeg|webp|heic]
//
// --generate writes N photo-like JPEG pictures into FOLDER first (a few
// distinct ones, repeated under other names), unless FOLDER already holds N;
// with --only-generate nothing else is done.
// The settings live in a temporary home; the outputs go to a temporary folder
// that is removed at the end.

#include "BenchInputs.h"

#include "app/AdvancedCompressingSettings.h"
#include "picture/ExtensionType.h"
#include "app/MediaItem.h"
#include "app/Settings.h"
#include "base/qml/ImageProvider.h"
#include "gui/ListModelWithIndex.h"

#include <boost/filesystem.hpp>
#include <boost/log/core.hpp>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

struct Options {
    std::string folder;
    int generate = 0;
    bool onlyGenerate = false;
    int width = 6000;
    int height = 4000;
    int preset = ViewModel::Settings::Hard;
    int format = ViewModel::SameAsInput;
};

long statusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, length, field) == 0)
            return std::atol(line.c_str() + length);
    }
    return -1;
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
        } else if (arg == "--generate" && hasValue) {
            options.generate = std::atoi(argv[++i]);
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
        QDir(folder).entryList({QStringLiteral("*.jpg"), QStringLiteral("*.png"), QStringLiteral("*.webp")},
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
    for (int i = 0; i < distinct && i < options.generate; ++i) {
        const QString path = folder + QStringLiteral("/picture-%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
        if (!bench::photoLike(options.width, options.height, 11 + i).save(path, "JPEG", 90))
            return false;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        encoded.push_back(file.readAll());
        std::printf("generated %s\n", qPrintable(path));
        std::fflush(stdout);
    }
    for (int i = distinct; i < options.generate; ++i) {
        QFile file(folder + QStringLiteral("/picture-%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly) || file.write(encoded[i % distinct]) != encoded[i % distinct].size())
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
            "usage: %s FOLDER [--generate N [--only-generate]] [--size WxH] [--preset soft|medium|hard] "
            "[--format same|png|jpeg|webp|heic]\n",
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
    boost::log::core::get()->set_logging_enabled(false);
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
    if (options.onlyGenerate)
        return 0;
    const QStringList inputs = pictures(QString::fromStdString(options.folder));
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
    QElapsedTimer timer;
    timer.start();
    std::vector<QSharedPointer<ViewModel::MediaItem>> items;
    items.reserve(static_cast<size_t>(inputs.size()));
    for (const QString& input : inputs)
        items.push_back(ViewModel::MediaItem::create(input, settings, advanced, provider));

    auto working = [&items] {
        int count = 0;
        for (const auto& item : items) {
            const auto state = item->state();
            count += state == ViewModel::MediaItem::InitState || state == ViewModel::MediaItem::CompressState;
        }
        return count;
    };
    while (working() > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const double elapsed = timer.elapsed() / 1000.0;

    std::map<int, int> states;
    uint64_t inputBytes = 0, outputBytes = 0;
    for (const auto& item : items) {
        ++states[item->state()];
        inputBytes += item->inputBytes();
        outputBytes += item->outputBytes();
    }
    std::printf("pictures %d (%dx%d), preset %d, format %d\n", static_cast<int>(items.size()), options.width,
        options.height, options.preset, options.format);
    std::printf("total time %.1f s, %.2f s per picture\n", elapsed, elapsed / items.size());
    std::printf("peak RSS %.0f MiB (at start %.0f MiB)\n", statusKiB("VmHWM:") / 1024.0, startKiB / 1024.0);
    rusage children{};
    ::getrusage(RUSAGE_CHILDREN, &children);
    std::printf("largest picture decoder's peak RSS %.0f MiB\n", children.ru_maxrss / 1024.0);
    std::printf("done %d, warning %d, error %d; input %.1f MiB, output %.1f MiB\n",
        states[ViewModel::MediaItem::DoneState], states[ViewModel::MediaItem::WarningState],
        states[ViewModel::MediaItem::ErrorState], inputBytes / 1048576.0, outputBytes / 1048576.0);
    items.clear();
    settings.reset();
    return 0;
}
