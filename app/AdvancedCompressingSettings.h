#pragma once

#include <QList>
#include <QObject>
#include <QString>

namespace Base {
class StoredSettings;
}

namespace Gui {
class ListModelWithIndex;
}

namespace ViewModel {

// The tool bar's options: output format, optimisation mode and target size.
// Every choice is stored at once; modes the format cannot take fall back to
// Auto. Modes and formats are decided by list index, so a language switch
// while running changes nothing. A stored index that is no entry of its list
// selects the list's default for the run and stays stored until the user
// picks an entry, so a later release's choice outlives a run of this one. A
// stored target size that is no usable size is kept the same way.
class AdvancedCompressingSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool fileSizeOptimizationEnabled READ fileSizeOptimizationEnabled NOTIFY optimizationChanged)
    Q_PROPERTY(bool sizeInPercentage READ sizeInPercentage NOTIFY fileSizeChanged)
    Q_PROPERTY(bool sizeInBytes READ sizeInBytes NOTIFY fileSizeChanged)
    Q_PROPERTY(QList<int> disabledOptimizationIndexes READ disabledOptimizationIndexes NOTIFY extensionTypeChanged)
    Q_PROPERTY(double fileSize READ fileSize WRITE setFileSize NOTIFY fileSizeChanged)
    Q_PROPERTY(int fileSizePercent READ fileSizePercent WRITE setFileSizePercent NOTIFY fileSizeChanged)
    Q_PROPERTY(bool autoOptimizationEnabled READ autoOptimizationEnabled NOTIFY optimizationChanged)
    Q_PROPERTY(Gui::ListModelWithIndex* extensionTypeList READ extensionTypeList CONSTANT)
    Q_PROPERTY(Gui::ListModelWithIndex* optimizationList READ optimizationList CONSTANT)
    Q_PROPERTY(Gui::ListModelWithIndex* unitList READ unitList CONSTANT)

public:
    AdvancedCompressingSettings();
    ~AdvancedCompressingSettings() override;

    int extensionType() const;
    QString extensionName() const;
    bool autoOptimizationEnabled() const;
    bool isLosslessOptimization() const;
    bool fileSizeOptimizationEnabled() const;
    bool sizeInPercentage() const;
    bool sizeInBytes() const;
    double fileSize() const;
    int fileSizePercent() const;
    double fileSizeInBytes() const;
    bool isLosslessSupported() const;
    bool isFileSizeSupported() const;
    QList<int> disabledOptimizationIndexes() const;

    Gui::ListModelWithIndex* extensionTypeList() const;
    Gui::ListModelWithIndex* optimizationList() const;
    Gui::ListModelWithIndex* unitList() const;

    // Stored always; applied only when finite and above 0.
    void setFileSize(double size);
    // Clamped to 0..100, then stored and applied.
    void setFileSizePercent(int percent);

signals:
    void extensionTypeChanged();
    void fileSizeChanged();
    void optimizationChanged();

public slots:
    void onExtensionTypeChanged();
    void onOptimizationChanged();
    void onUnitChanged();

private:
    // Selects the stored entry, or the default without storing it.
    void selectStored(
        const Base::StoredSettings& settings, Gui::ListModelWithIndex* list, const char* key, int defaultIndex);
    void storeIndex(const char* key, int index);
    void updateFileSizeInBytes(double size);
    void reportUnsupportedType();

    Gui::ListModelWithIndex* extensionTypeList_ = nullptr;
    Gui::ListModelWithIndex* optimizationList_ = nullptr;
    Gui::ListModelWithIndex* unitList_ = nullptr;
    // The key whose stored value stays while its default is selected.
    const char* keptKey_ = nullptr;
    double fileSize_ = 1024.0;
    int fileSizePercent_ = 50;
    double fileSizeInBytes_ = 1024.0;
};

} // namespace ViewModel
