/*
 * Holds the output format, optimisation mode and target size, and keeps them in step with the
 * stored settings. Each choice is a list whose index change runs a slot here, which stores the
 * index, adjusts dependent values and emits the signal that the properties listen to. The
 * constructor restores the lists through those same slots, so keptKey_ marks a default that must
 * not be written over the stored value. The target size is kept as entered, and its byte count is
 * worked out again when the size or the unit changes.
 */
#include "app/AdvancedCompressingSettings.h"

#include "base/StoredSettings.h"
#include "picture/ExtensionType.h"
#include "feedback/Analytics.h"
#include "gui/ListModelWithIndex.h"
#include "lumora/MakeSharedHelper.h"
#include "notification/Center.h"
#include "notification/Notification.h"

#include <QDateTime>
#include <QSharedPointer>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace ViewModel {

namespace {

const char* const extensionTypeKey = "ToolBarSettings/extensionType";
const char* const optimizationKey = "ToolBarSettings/optimization";
const char* const unitSizeKey = "ToolBarSettings/unitSize";
const char* const fileSizeKey = "ToolBarSettings/fileSize";
const char* const fileSizePercentKey = "ToolBarSettings/fileSizePercent";

// Optimisation list entries.
constexpr int autoIndex = 0;
constexpr int losslessIndex = 1;
constexpr int fileSizeIndex = 2;
// Unit list entry "%".
constexpr int percentUnitIndex = 3;

constexpr double defaultFileSize = 1024.0;

bool isUsableSize(double size)
{
    return std::isfinite(size) && size > 0;
}

// A power of two, so a double holds it exactly. A value must be below it to convert to a 64-bit
// unsigned integer.
constexpr double bytesLimit = 18446744073709551616.0; // 2^64
const double largestBytes = static_cast<double>(std::numeric_limits<std::uint64_t>::max());

// The bytes as they are; the largest 64-bit value when they do not fit.
double cappedBytes(double bytes)
{
    return bytes < bytesLimit ? bytes : largestBytes;
}

// size * factor, truncated; the largest 64-bit value when it does not fit.
double truncatedBytes(double size, double factor)
{
    const double bytes = size * factor;
    // Written as a negation so that NaN, which fails every comparison, ends here too and does not
    // reach the conversion.
    if (!(bytes < bytesLimit))
        return largestBytes;
    if (!(bytes > 0))
        return 0;
    // The conversion drops the fraction: 0.3 KB is 307.2 and gives 307.
    return static_cast<double>(static_cast<std::uint64_t>(bytes));
}

QString currentText(const Gui::ListModelWithIndex* list)
{
    return list ? list->value().toString() : QString();
}

} // namespace

AdvancedCompressingSettings::AdvancedCompressingSettings()
{
    Base::StoredSettings settings;

    extensionTypeList_ = new Gui::ListModelWithIndex(QStringList{
        QObject::tr("Same as Input"),
        QStringLiteral("PNG"),
        QStringLiteral("JPEG"),
        QStringLiteral("WebP"),
        QStringLiteral("HEIC"),
        QStringLiteral("PDF"),
    });
    // The connection is direct so that the slot runs inside setIndex. selectStored relies on this:
    // keptKey_ is set only for the length of that call.
    connect(extensionTypeList_, &Gui::ListModelWithIndex::indexChanged, this,
        &AdvancedCompressingSettings::onExtensionTypeChanged, Qt::DirectConnection);
    // optimizationList_ is still null here, so a slot run by this selection skips the fallback to
    // Auto.
    selectStored(settings, extensionTypeList_, extensionTypeKey, 0);

    // The order must match autoIndex, losslessIndex and fileSizeIndex, since the modes are
    // recognised by position.
    optimizationList_ = new Gui::ListModelWithIndex(QStringList{QObject::tr("Auto"), QObject::tr("Lossless"), QObject::tr("File Size")});
    connect(optimizationList_, &Gui::ListModelWithIndex::indexChanged, this,
        &AdvancedCompressingSettings::onOptimizationChanged, Qt::DirectConnection);
    selectStored(settings, optimizationList_, optimizationKey, autoIndex);

    unitList_ = new Gui::ListModelWithIndex(
        QStringList{QStringLiteral("B"), QStringLiteral("KB"), QStringLiteral("MB"), QStringLiteral("%")});
    connect(unitList_, &Gui::ListModelWithIndex::indexChanged, this, &AdvancedCompressingSettings::onUnitChanged,
        Qt::DirectConnection);
    selectStored(settings, unitList_, unitSizeKey, percentUnitIndex);

    // A stored size that is no usable target is unknown: the default is used
    // and the stored value stays until the user sets one.
    bool isNumber = false;
    const bool sizeStored = settings.hasPreference(QLatin1String(fileSizeKey));
    const double storedSize = settings.preference(QLatin1String(fileSizeKey), defaultFileSize).toDouble(&isNumber);
    if (isNumber && isUsableSize(storedSize))
        fileSize_ = storedSize;
    // A percent the field cannot write (no number, or out of 0 to 100) is
    // unknown and keeps the default.
    const double storedPercent = settings.preference(QLatin1String(fileSizePercentKey), 50).toDouble(&isNumber);
    // The range is checked before the conversion to int, which would be undefined for a huge
    // value. NaN fails both comparisons, and 99.9 becomes 99.
    if (isNumber && storedPercent >= 0 && storedPercent <= 100)
        fileSizePercent_ = static_cast<int>(storedPercent);

    // Only an absent size is filled in. sizeStored tells it from one that is present but unusable,
    // since fileSize_ is the default in both cases.
    if (!sizeStored)
        settings.setPreference(QLatin1String(fileSizeKey), fileSize_);
    // The unit was selected before the stored size was known, so the bytes are worked out again. A
    // stored 2 with "MB" gives 2097152.
    updateFileSizeInBytes(fileSize_);
    emit fileSizeChanged();
}

AdvancedCompressingSettings::~AdvancedCompressingSettings()
{
    // The lists are created without a parent, so they are deleted here. Each pointer is then
    // cleared, and the getters that test for null give their answer for a missing list.
    delete unitList_;
    unitList_ = nullptr;
    delete optimizationList_;
    optimizationList_ = nullptr;
    delete extensionTypeList_;
    extensionTypeList_ = nullptr;
}

int AdvancedCompressingSettings::extensionType() const
{
    const int index = extensionTypeList_ ? extensionTypeList_->index() : -1;
    // The list index doubles as the format value, so the entries must stay in the order of the
    // enumeration. No list gives index -1.
    return index >= SameAsInput && index <= Pdf ? index : Unknown;
}

QString AdvancedCompressingSettings::extensionName() const
{
    return currentText(extensionTypeList_);
}

bool AdvancedCompressingSettings::autoOptimizationEnabled() const
{
    return optimizationList_ && optimizationList_->index() == autoIndex;
}

bool AdvancedCompressingSettings::isLosslessOptimization() const
{
    return optimizationList_ && optimizationList_->index() == losslessIndex;
}

bool AdvancedCompressingSettings::fileSizeOptimizationEnabled() const
{
    return optimizationList_ && optimizationList_->index() == fileSizeIndex;
}

bool AdvancedCompressingSettings::sizeInPercentage() const
{
    // Compared by text, which works in any language because the unit names are not passed through
    // tr. Without a list the text is empty, so the size counts as bytes.
    return currentText(unitList_) == QLatin1String("%");
}

bool AdvancedCompressingSettings::sizeInBytes() const
{
    return !sizeInPercentage();
}

double AdvancedCompressingSettings::fileSize() const
{
    return fileSize_;
}

int AdvancedCompressingSettings::fileSizePercent() const
{
    return fileSizePercent_;
}

double AdvancedCompressingSettings::fileSizeInBytes() const
{
    return fileSizeInBytes_;
}

bool AdvancedCompressingSettings::isLosslessSupported() const
{
    const int type = extensionType();
    return type != Jpeg && type != Pdf;
}

bool AdvancedCompressingSettings::isFileSizeSupported() const
{
    return extensionType() != Pdf;
}

QList<int> AdvancedCompressingSettings::disabledOptimizationIndexes() const
{
    // PDF gives {1, 2}, which leaves only Auto; JPEG gives {1}; other formats give an empty list.
    QList<int> indexes;
    if (!isLosslessSupported())
        indexes.append(losslessIndex);
    if (extensionType() == Pdf)
        indexes.append(fileSizeIndex);
    return indexes;
}

Gui::ListModelWithIndex* AdvancedCompressingSettings::extensionTypeList() const
{
    return extensionTypeList_;
}

Gui::ListModelWithIndex* AdvancedCompressingSettings::optimizationList() const
{
    return optimizationList_;
}

Gui::ListModelWithIndex* AdvancedCompressingSettings::unitList() const
{
    return unitList_;
}

void AdvancedCompressingSettings::setFileSize(double size)
{
    // The write comes before the check. setFileSize(0) stores 0 but leaves fileSize_ alone and
    // emits nothing, and the next start finds 0 unusable and takes 1024.
    Base::StoredSettings().setPreference(QLatin1String(fileSizeKey), size);
    if (!isUsableSize(size))
        return;
    fileSize_ = size;
    updateFileSizeInBytes(size);
    emit fileSizeChanged();
}

void AdvancedCompressingSettings::setFileSizePercent(int percent)
{
    percent = std::clamp(percent, 0, 100);
    Base::StoredSettings().setPreference(QLatin1String(fileSizePercentKey), percent);
    // The byte count is left alone: it follows fileSize_ and the unit, not the percent.
    fileSizePercent_ = percent;
    emit fileSizeChanged();
}

void AdvancedCompressingSettings::onExtensionTypeChanged()
{
    const int type = extensionType();
    if (type == Unknown) {
        // The report goes first because it names the entry still selected. That entry has not been
        // stored, so selectStored can then return to the choice in the settings.
        reportUnsupportedType();
        selectStored(Base::StoredSettings(), extensionTypeList_, extensionTypeKey, 0);
        return;
    }
    emit extensionTypeChanged();
    if (optimizationList_) {
        // Changing from PNG with Lossless to JPEG lands here. setIndex then runs
        // onOptimizationChanged, which stores Auto and emits optimizationChanged.
        if ((!isLosslessSupported() && isLosslessOptimization())
            || (!isFileSizeSupported() && fileSizeOptimizationEnabled()))
            optimizationList_->setIndex(autoIndex);
    }
    storeIndex(extensionTypeKey, extensionTypeList_->index());
}

void AdvancedCompressingSettings::onOptimizationChanged()
{
    storeIndex(optimizationKey, optimizationList_->index());
    emit optimizationChanged();
}

void AdvancedCompressingSettings::onUnitChanged()
{
    storeIndex(unitSizeKey, unitList_->index());
    // The number stays and its meaning changes: 1024 goes from 1048576 bytes as KB to 1073741824
    // as MB. The signal also announces sizeInPercentage and sizeInBytes.
    updateFileSizeInBytes(fileSize_);
    emit fileSizeChanged();
}

void AdvancedCompressingSettings::selectStored(
    const Base::StoredSettings& settings, Gui::ListModelWithIndex* list, const char* key, int defaultIndex)
{
    const std::optional<int> stored =
        settings.preferenceIndex(QLatin1String(key), static_cast<int>(list->variantList().size()), defaultIndex);
    if (stored) {
        list->setIndex(*stored);
        return;
    }
    // Set only around setIndex, so the slot it runs does not store the default, while the user's
    // next pick is stored as usual.
    keptKey_ = key;
    list->setIndex(defaultIndex);
    keptKey_ = nullptr;
}

void AdvancedCompressingSettings::storeIndex(const char* key, int index)
{
    // This compares pointers, not text, so callers must pass the key constants above and not an
    // equal string.
    if (key != keptKey_)
        Base::StoredSettings().setPreference(QLatin1String(key), index);
}

void AdvancedCompressingSettings::updateFileSizeInBytes(double size)
{
    // With "%" no branch matches and the last byte count stays: 3 MB followed by "%" still reads
    // 3145728.
    const QString unit = currentText(unitList_);
    if (unit == QLatin1String("B"))
        fileSizeInBytes_ = cappedBytes(size);
    else if (unit == QLatin1String("KB"))
        fileSizeInBytes_ = truncatedBytes(size, 1024.0);
    else if (unit == QLatin1String("MB"))
        fileSizeInBytes_ = truncatedBytes(size, 1048576.0);
}

void AdvancedCompressingSettings::reportUnsupportedType()
{
    const QString name = extensionName();
    Feedback::Analytics::addEvent(
        QStringLiteral("ExtensionType"), QStringLiteral("Selection"), name, boost::none, QVariantMap(), true);

    Notification::Center* center = Notification::Center::instance();
    // Without a notification center only the message to the user is dropped; the analytics event
    // has already been added.
    if (!center)
        return;
    Notification::NotificationData data;
    data.type = Notification::Type::Information;
    data.title = tr("Coming Soon");
    data.description = tr("Sorry, we don't support %1 yet but we will add it in the future.").arg(name);
    data.pin = false;
    data.displayTime = 10;
    data.userNotification = true;
    data.timestamp = QDateTime::currentSecsSinceEpoch();
    QSharedPointer<Notification::Notification> notification =
        QSharedPointer<MakeSharedHelper<Notification::Notification>>::create(std::move(data), nullptr);
    center->push(notification, QString(), QPointer<QObject>(), false);
}

} // namespace ViewModel
