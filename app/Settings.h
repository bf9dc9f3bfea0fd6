#pragma once

#include "apputils/SettingsViewModel.h"

#include <QString>

#include <map>
#include <memory>

namespace Gui {
class ListModelWithIndex;
}

namespace lumora::compressor {
class ApplicationContext;
}

namespace Picture {
class PictureDecoder;
}

class QThreadPool;

namespace ViewModel {

class DecodeQueue;

// The output folder, the quality preset and the per-format qualities and
// lossless flags; owner of the compression engine. Only the Manual preset
// keeps its values in the settings store.
class Settings : public AppUtils::Qml::SettingsViewModel {
    Q_OBJECT
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    Q_PROPERTY(Gui::ListModelWithIndex* qualityPresetsListModel READ qualityPresetsListModel CONSTANT)
    Q_PROPERTY(double pngQuality READ pngQuality WRITE setPngQuality NOTIFY qualityPngChanged)
    Q_PROPERTY(double jpegQuality READ jpegQuality WRITE setJpegQuality NOTIFY qualityJpegChanged)
    Q_PROPERTY(double pdfQuality READ pdfQuality WRITE setPdfQuality NOTIFY qualityPdfChanged)
    Q_PROPERTY(double webpQuality READ webpQuality WRITE setWebpQuality NOTIFY qualityWebpChanged)
    Q_PROPERTY(double heicQuality READ heicQuality WRITE setHeicQuality NOTIFY qualityHeicChanged)
    Q_PROPERTY(bool webpIsLossless READ webpIsLossless WRITE setWebpIsLossless NOTIFY webpOptimizationChanged)
    Q_PROPERTY(bool pngIsLossless READ pngIsLossless WRITE setPngIsLossless NOTIFY pngOptimizationChanged)
    Q_PROPERTY(bool heicIsLossless READ heicIsLossless WRITE setHeicIsLossless NOTIFY heicOptimizationChanged)

public:
    enum QualityPreset : int {
        Soft = 0,
        Medium = 1,
        Hard = 2,
        Manual = 3,
    };
    Q_ENUM(QualityPreset)

    // Reads the output folder after the base's settings and stores it. A
    // stored folder that setPath would refuse, or a value that is no text,
    // gives the default folder with a log line and is left stored as it is.
    class Restorer : public SettingsViewModel::Restorer {
    public:
        Restorer(Base::StoredSettings& settings, Settings& viewModel);
        ~Restorer() override;
    };

    // Starts the compression engine.
    explicit Settings(QSharedPointer<SoftwareUpdate::Manager> updateManager);
    // Takes an engine context made elsewhere.
    Settings(QSharedPointer<SoftwareUpdate::Manager> updateManager,
        std::shared_ptr<lumora::compressor::ApplicationContext> compressorContext);
    // Stops the engine first; returns when its threads have ended.
    ~Settings() override;

    std::unique_ptr<SettingsViewModel::Restorer> createRestorer(Base::StoredSettings& settings) override;

    QString path() const;
    // An empty text selects the default folder; always signalled and stored,
    // except a path that may stand for a name that is not UTF-8, which is
    // refused with a log line, the folder before kept.
    void setPath(const QString& path);

    Gui::ListModelWithIndex* qualityPresetsListModel() const;
    std::shared_ptr<lumora::compressor::ApplicationContext> compressorContext() const;
    // Where the media items of this engine wait for their turn to decode.
    std::shared_ptr<DecodeQueue> decodeQueue() const;
    // The processes that decode the media items' pictures, and the threads
    // that wait for them (never the engine's context, whose waits would
    // hold up every other item's hand-over and completion).
    std::shared_ptr<Picture::PictureDecoder> pictureDecoder() const;
    QThreadPool* decodeThreads() const;

    // The values in force for a format. Manual's are read from the store at
    // start and whenever Manual is chosen, then kept as set: settings that
    // turn unreadable during the run leave them as they were.
    int quality(int format) const;
    bool isLossless(int format) const;
    // Stores a Manual value, switching to Manual first when asked.
    void setQuality(int format, double value, bool switchToManual);
    void setIsLossless(int format, bool value, bool switchToManual);

    double pngQuality() const;
    double jpegQuality() const;
    double pdfQuality() const;
    double webpQuality() const;
    double heicQuality() const;
    bool webpIsLossless() const;
    bool pngIsLossless() const;
    bool heicIsLossless() const;
    void setPngQuality(double value);
    void setJpegQuality(double value);
    void setPdfQuality(double value);
    void setWebpQuality(double value);
    void setHeicQuality(double value);
    void setWebpIsLossless(bool value);
    void setPngIsLossless(bool value);
    void setHeicIsLossless(bool value);

signals:
    void pathChanged();
    void qualityPngChanged();
    void qualityJpegChanged();
    void qualityWebpChanged();
    void qualityHeicChanged();
    void qualityPdfChanged();
    void webpOptimizationChanged();
    void pngOptimizationChanged();
    void heicOptimizationChanged();

public slots:
    void onQualityPresetChanged(int previousPresetIndex);

private:
    // The preset list, its connection and the stored preset.
    void buildPresets();
    // Temporaries a killed run left in the output folder go at start and
    // whenever the folder changes.
    void removeStaleTemporaries();
    QualityPreset presetInForce() const;
    void emitQualityChanged(int format);
    void emitLosslessChanged(int format);
    void loadManualValues();

    Gui::ListModelWithIndex* qualityPresetsListModel_ = nullptr;
    std::shared_ptr<lumora::compressor::ApplicationContext> compressorContext_;
    std::shared_ptr<DecodeQueue> decodeQueue_;
    std::shared_ptr<Picture::PictureDecoder> pictureDecoder_;
    std::unique_ptr<QThreadPool> decodeThreads_;
    QString path_;
    // The Manual values in force, by format.
    std::map<int, int> manualQualities_;
    std::map<int, bool> manualLossless_;
    // Set while the default preset stands in for a stored one that is no entry.
    bool keepStoredPreset_ = false;
};

} // namespace ViewModel
