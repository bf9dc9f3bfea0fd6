// The media item's header rules on a hostile file, then Qt's reader on what
// they let through, as the item reads it: the decoded picture must stay
// within the decode limit and within the share the budget counted for it.
// The decode limit is low, so a case stays fast.
#include "FuzzCheck.h"
#include "FuzzSupport.h"

#include "picture/ExtensionType.h"
#include "picture/PictureBound.h"
#include "lumora/image/DecodeLimit.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

constexpr std::uint64_t decodedLimit = 4u << 20;

const boost::filesystem::path& folder()
{
    static const lumora::fuzz::PrivateFolder folder("lumora-fuzz-bound-");
    return folder.path();
}

void startApplication()
{
    static int argc = 1;
    static char name[] = "fuzz_picture_bound";
    static char* argv[] = {name, nullptr};
    // Qt's and its readers' warnings about hostile files are not findings.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: Qt's offscreen platform leaves its screens behind at
    // the application's end, which the leak check at exit would report.
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    (void)application;
    lumora::image::setMaxDecodedBytes(decodedLimit);
}

} // namespace

// Fontconfig (SVG text) keeps its caches until exit, where the leak check runs.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::quietLogUnlessAsked();
    static const bool started = (startApplication(), true);
    (void)started;
    const auto path = folder() / "picture";
    FILE* file = std::fopen(path.c_str(), "w+b");
    FUZZ_CHECK(file != nullptr);
    if (size > 0)
        FUZZ_CHECK(std::fwrite(data, 1, size, file) == size);
    std::fflush(file);
    const QString name = QString::fromStdString(path.string());
    const auto bound = ViewModel::PictureBound::read(file, ViewModel::Unknown, name);
    if (bound.decoder() == ViewModel::PictureBound::Decoder::Qt) {
        QFile device;
        FUZZ_CHECK(device.open(::fileno(file), QIODevice::ReadOnly) && device.seek(0));
        QImageReader reader(&device);
        reader.setAutoTransform(true);
        const QImage picture = reader.read();
        const auto bytes = static_cast<std::uint64_t>(picture.sizeInBytes());
        FUZZ_CHECK(bytes <= decodedLimit);
        FUZZ_CHECK(bound.footprint() >= bytes);
    } else if (bound.decoder() == ViewModel::PictureBound::Decoder::None) {
        FUZZ_CHECK(!bound.refusal().isEmpty() && bound.footprint() == 0);
    }
    std::fclose(file);
    return 0;
}
