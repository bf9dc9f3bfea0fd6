#include "app/Settings.h"

#include "app/DecodeQueue.h"
#include "picture/ExtensionType.h"
#include "base/FileSystem.h"
#include "base/Log.h"
#include "base/StoredSettings.h"
#include "gui/ComboBoxItemData.h"
#include "gui/ListModelWithIndex.h"
#include "lumora/AtomicFile.h"
#include "lumora/compressor/ApplicationContext.h"
#include "picture/PictureDecoder.h"

#include <QFile>
#include <QThreadPool>
#include <QStandardPaths>

#include <cerrno>
#include <chrono>
#include <map>
#include <optional>
#include <utility>

namespace ViewModel {

namespace {

const char* const pathKey = "Settings/path";
const char* const presetIndexKey = "Settings/qualityPresetIndex";

// Pictures decoded or encoding at one time: the engine's two workers and four
// more. A picture's hand-over to the engine and its completion both wait
// behind the decoding on the engine's one-at-a-time context, so with fewer
// the workers were left idle.
constexpr std::size_t decodeSlots = 6;
// Pictures decoded at once, each in a process of its own: one picture that
// decodes for long holds up one of them, not the batch. As many more wait
// started, so that a decode does not wait for its process to start.
constexpr int decodeProcesses = 4;

const std::map<int, QString> qualityKeys{
    {Png, QStringLiteral("Settings/qualityPng")},
    {Jpeg, QStringLiteral("Settings/qualityJpeg")},
    {Webp, QStringLiteral("Settings/qualityWebp")},
    {Heic, QStringLiteral("Settings/qualityHeic")},
    {Pdf, QStringLiteral("Settings/qualityPdf")},
};

const std::map<int, QString> losslessKeys{
    {Png, QStringLiteral("Settings/pngIsLossless")},
    {Webp, QStringLiteral("Settings/webpIsLossless")},
    {Heic, QStringLiteral("Settings/heicIsLossless")},
};

const std::map<int, std::map<int, int>> presetQualities{
    {Settings::Soft, {{Png, 100}, {Jpeg, 75}, {Webp, 100}, {Heic, 100}, {Pdf, 75}}},
    {Settings::Medium, {{Png, 75}, {Jpeg, 50}, {Webp, 75}, {Heic, 75}, {Pdf, 50}}},
    {Settings::Hard, {{Png, 50}, {Jpeg, 50}, {Webp, 50}, {Heic, 50}, {Pdf, 50}}},
};

const std::map<int, std::map<int, bool>> presetLossless{
    {Settings::Soft, {{Png, true}, {Webp, true}, {Heic, true}}},
    {Settings::Medium, {{Png, false}, {Webp, false}, {Heic, false}}},
    {Settings::Hard, {{Png, false}, {Webp, false}, {Heic, false}}},
};

// The writable pictures folder with the application name appended (the
// writable form of location appends it); empty when there is none.
QString defaultPath()
{
    return Base::FileSystem::location(QStandardPaths::PicturesLocation, true, false);
}

// A Manual quality as stored or set: a number the views can write (0 to 100),
// the nearest whole one. Anything else (text that is no number, a value out
// of range) is unknown and reads as Soft's value, the preset Manual starts
// from, never as 0.
int manualQuality(int format, const QVariant& stored)
{
    bool isNumber = false;
    const double value = stored.toDouble(&isNumber);
    if (!isNumber || !(value >= 0 && value <= 100))
        return presetQualities.at(Settings::Soft).at(format);
    return qRound(value);
}

// Whether the output folder can be taken: a path that may stand for a name
// that is not UTF-8 is refused, with a log line naming the folder kept. A
// folder dialog hands such a name back with U+FFFD in it, and the engine
// would make a folder of that text beside the one meant. Where the folder
// that would hold such a name cannot be listed, the path is refused as well.
bool isFolderTaken(const QString& path, const QString& kept)
{
    QByteArray twin;
    QString unread;
    if (!Base::FileSystem::undecodableTwin(path, &twin, &unread)) {
        const int error = errno;
        Base::Log().warning(QStringLiteral("Settings"),
            QStringLiteral("output folder not checked (folder not readable (%1): %2), kept %3: %4")
                .arg(qt_error_string(error), Base::FileSystem::escapedName(QFile::encodeName(unread)),
                    Base::FileSystem::escapedName(QFile::encodeName(kept)),
                    Base::FileSystem::escapedName(QFile::encodeName(path))));
        return false;
    }
    if (twin.isEmpty())
        return true;
    Base::Log().warning(QStringLiteral("Settings"),
        QStringLiteral("output folder not supported (name not valid UTF-8), kept %1: %2")
            .arg(Base::FileSystem::escapedName(QFile::encodeName(kept)), Base::FileSystem::escapedName(twin)));
    return false;
}

QVariant presetItem(const QString& label, Settings::QualityPreset preset)
{
    return QVariant::fromValue(Gui::ComboBoxItemData(label, static_cast<int>(preset)));
}

} // namespace

Settings::Restorer::Restorer(Base::StoredSettings& settings, Settings& viewModel)
    : SettingsViewModel::Restorer(settings, viewModel)
{
    // A stored folder the setter would refuse, or a value that is no text,
    // leaves the default in force for this run; the stored value stays until
    // the user picks a folder.
    const QVariant stored = settings.preference(QLatin1String(pathKey), QString());
    const QString text = stored.toString();
    bool taken = true;
    if (stored.userType() != QMetaType::QString) {
        Base::Log().warning(QStringLiteral("Settings"),
            QStringLiteral("stored output folder is not a text, kept %1").arg(defaultPath()));
        taken = false;
    } else if (!text.isEmpty()) {
        taken = isFolderTaken(text, defaultPath());
    }
    viewModel.path_ = taken && !text.isEmpty() ? text : defaultPath();
    emit viewModel.pathChanged();
    if (taken)
        settings.setPreference(QLatin1String(pathKey), viewModel.path_);
}

Settings::Restorer::~Restorer() = default;

Settings::Settings(QSharedPointer<SoftwareUpdate::Manager> updateManager)
    : SettingsViewModel(std::move(updateManager))
    , compressorContext_(lumora::compressor::ApplicationContext::create())
    , decodeQueue_(DecodeQueue::create(decodeSlots, DecodeQueue::defaultBudget()))
    , pictureDecoder_(std::make_shared<Picture::PictureDecoder>(decodeProcesses, decodeProcesses))
    , decodeThreads_(std::make_unique<QThreadPool>())
{
    decodeThreads_->setMaxThreadCount(decodeProcesses);
    buildPresets();
}

Settings::Settings(QSharedPointer<SoftwareUpdate::Manager> updateManager,
    std::shared_ptr<lumora::compressor::ApplicationContext> compressorContext)
    : SettingsViewModel(std::move(updateManager))
    , compressorContext_(std::move(compressorContext))
    , decodeQueue_(DecodeQueue::create(decodeSlots, DecodeQueue::defaultBudget()))
    , pictureDecoder_(std::make_shared<Picture::PictureDecoder>(decodeProcesses, decodeProcesses))
    , decodeThreads_(std::make_unique<QThreadPool>())
{
    decodeThreads_->setMaxThreadCount(decodeProcesses);
    buildPresets();
}

void Settings::removeStaleTemporaries()
{
    if (!path_.isEmpty())
        lumora::AtomicFile::removeStale(QFile::encodeName(path_).toStdString(), std::chrono::minutes(1));
}

void Settings::buildPresets()
{
    connect(this, &Settings::pathChanged, this, &Settings::removeStaleTemporaries, Qt::DirectConnection);
    qualityPresetsListModel_ = new Gui::ListModelWithIndex(QVariantList{
        presetItem(tr("Soft"), Soft),
        presetItem(tr("Medium"), Medium),
        presetItem(tr("Hard"), Hard),
        presetItem(tr("Manual"), Manual),
    });
    connect(qualityPresetsListModel_, &Gui::ListModelWithIndex::indexChanged, this,
        &Settings::onQualityPresetChanged, Qt::DirectConnection);
    // A stored preset that is no entry selects Soft for this run and stays
    // stored until the user picks one.
    const std::optional<int> stored = Base::StoredSettings().preferenceIndex(
        QLatin1String(presetIndexKey), static_cast<int>(qualityPresetsListModel_->variantList().size()), Soft);
    keepStoredPreset_ = !stored;
    qualityPresetsListModel_->setIndex(stored.value_or(Soft));
    keepStoredPreset_ = false;
    loadManualValues();
}

Settings::~Settings()
{
    // Pictures still waiting are not decoded for an engine that stops, and
    // the decodes under way are killed.
    decodeQueue_->close();
    pictureDecoder_->stop();
    decodeThreads_->waitForDone();
    if (compressorContext_)
        compressorContext_->stop();
    path_.clear();
    compressorContext_.reset();
    delete qualityPresetsListModel_;
    qualityPresetsListModel_ = nullptr;
}

std::unique_ptr<AppUtils::Qml::SettingsViewModel::Restorer> Settings::createRestorer(Base::StoredSettings& settings)
{
    return std::make_unique<Restorer>(settings, *this);
}

QString Settings::path() const
{
    return path_;
}

void Settings::setPath(const QString& path)
{
    if (!isFolderTaken(path, path_))
        return;
    path_ = path.isEmpty() ? defaultPath() : path;
    emit pathChanged();
    Base::StoredSettings().setPreference(QLatin1String(pathKey), path_);
}

Gui::ListModelWithIndex* Settings::qualityPresetsListModel() const
{
    return qualityPresetsListModel_;
}

std::shared_ptr<lumora::compressor::ApplicationContext> Settings::compressorContext() const
{
    return compressorContext_;
}

std::shared_ptr<DecodeQueue> Settings::decodeQueue() const
{
    return decodeQueue_;
}

std::shared_ptr<Picture::PictureDecoder> Settings::pictureDecoder() const
{
    return pictureDecoder_;
}

QThreadPool* Settings::decodeThreads() const
{
    return decodeThreads_.get();
}

Settings::QualityPreset Settings::presetInForce() const
{
    const QVariant value = qualityPresetsListModel_->value();
    if (!value.canConvert<Gui::ComboBoxItemData>())
        return Soft;
    const QVariant preset = value.value<Gui::ComboBoxItemData>().value;
    bool isNumber = false;
    const int number = preset.toInt(&isNumber);
    if (!isNumber || number < Soft || number > Manual)
        return Soft;
    return static_cast<QualityPreset>(number);
}

int Settings::quality(int format) const
{
    const QualityPreset preset = presetInForce();
    if (preset == Manual)
        return manualQualities_.at(format);
    return presetQualities.at(preset).at(format);
}

bool Settings::isLossless(int format) const
{
    const QualityPreset preset = presetInForce();
    if (preset == Manual)
        return manualLossless_.at(format);
    return presetLossless.at(preset).at(format);
}

void Settings::setQuality(int format, double value, bool switchToManual)
{
    const QString& key = qualityKeys.at(format);
    if (switchToManual && presetInForce() != Manual)
        qualityPresetsListModel_->setIndex(Manual);
    Base::StoredSettings().setPreference(key, value);
    manualQualities_[format] = manualQuality(format, value);
    emitQualityChanged(format);
}

void Settings::setIsLossless(int format, bool value, bool switchToManual)
{
    const QString& key = losslessKeys.at(format);
    if (switchToManual && presetInForce() != Manual)
        qualityPresetsListModel_->setIndex(Manual);
    Base::StoredSettings().setPreference(key, value);
    manualLossless_[format] = value;
    emitLosslessChanged(format);
}

void Settings::loadManualValues()
{
    // An absent quality reads as 0, an absent flag as false.
    const Base::StoredSettings settings;
    for (const auto& [format, key] : qualityKeys)
        manualQualities_[format] = manualQuality(format, settings.preference(key, 0));
    for (const auto& [format, key] : losslessKeys)
        manualLossless_[format] = settings.preferenceFlag(key, false);
}

void Settings::onQualityPresetChanged(int previousPresetIndex)
{
    if (!keepStoredPreset_)
        Base::StoredSettings().setPreference(QLatin1String(presetIndexKey), qualityPresetsListModel_->index());
    if (presetInForce() == Manual) {
        // Absent Manual values start from the preset that was left; at start,
        // where none was, that is Soft.
        const int source = previousPresetIndex >= Soft && previousPresetIndex < Manual ? previousPresetIndex : Soft;
        if (previousPresetIndex != Manual) {
            for (const auto& [format, value] : presetQualities.at(source)) {
                if (!Base::StoredSettings().hasPreference(qualityKeys.at(format)))
                    setQuality(format, value, false);
            }
            for (const auto& [format, value] : presetLossless.at(source)) {
                if (!Base::StoredSettings().hasPreference(losslessKeys.at(format)))
                    setIsLossless(format, value, false);
            }
        }
        loadManualValues();
    }
    emit qualityPngChanged();
    emit qualityJpegChanged();
    emit qualityWebpChanged();
    emit qualityHeicChanged();
    emit qualityPdfChanged();
    emit webpOptimizationChanged();
    emit pngOptimizationChanged();
    emit heicOptimizationChanged();
}

void Settings::emitQualityChanged(int format)
{
    switch (format) {
    case Png:
        emit qualityPngChanged();
        break;
    case Jpeg:
        emit qualityJpegChanged();
        break;
    case Webp:
        emit qualityWebpChanged();
        break;
    case Heic:
        emit qualityHeicChanged();
        break;
    case Pdf:
        emit qualityPdfChanged();
        break;
    default:
        break;
    }
}

void Settings::emitLosslessChanged(int format)
{
    switch (format) {
    case Png:
        emit pngOptimizationChanged();
        break;
    case Webp:
        emit webpOptimizationChanged();
        break;
    case Heic:
        emit heicOptimizationChanged();
        break;
    default:
        break;
    }
}

double Settings::pngQuality() const { return quality(Png); }
double Settings::jpegQuality() const { return quality(Jpeg); }
double Settings::pdfQuality() const { return quality(Pdf); }
double Settings::webpQuality() const { return quality(Webp); }
double Settings::heicQuality() const { return quality(Heic); }
bool Settings::webpIsLossless() const { return isLossless(Webp); }
bool Settings::pngIsLossless() const { return isLossless(Png); }
bool Settings::heicIsLossless() const { return isLossless(Heic); }
void Settings::setPngQuality(double value) { setQuality(Png, value, true); }
void Settings::setJpegQuality(double value) { setQuality(Jpeg, value, true); }
void Settings::setPdfQuality(double value) { setQuality(Pdf, value, true); }
void Settings::setWebpQuality(double value) { setQuality(Webp, value, true); }
void Settings::setHeicQuality(double value) { setQuality(Heic, value, true); }
void Settings::setWebpIsLossless(bool value) { setIsLossless(Webp, value, true); }
void Settings::setPngIsLossless(bool value) { setIsLossless(Png, value, true); }
void Settings::setHeicIsLossless(bool value) { setIsLossless(Heic, value, true); }

} // namespace ViewModel
