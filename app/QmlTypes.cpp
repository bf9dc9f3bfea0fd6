/*
 * Makes the item and settings classes known to Qt's meta-type system and to QML under one module
 * URI, version 1.0, either by a direct call or through a pre-routine handed to Base.
 */
#include "app/QmlTypes.h"

#include "app/AdvancedCompressingSettings.h"
#include "app/MediaItem.h"
#include "app/Settings.h"
#include "base/PreRoutine.h"

#include <QQmlEngine>

#include <atomic>

namespace VexaPixshrink {
namespace {

constexpr const char* applicationUri = "lumora.application";

} // namespace

void registerQmlTypes()
{
    static std::atomic_bool registered{false};
    // exchange sets the flag and returns its old value in one step, so just one caller gets false
    // and registers.
    if (registered.exchange(true))
        return;

    using ViewModel::AdvancedCompressingSettings;
    using ViewModel::MediaItem;
    using ViewModel::Settings;

    qRegisterMetaType<MediaItem*>("MediaItem *");
    // QML can name the type and its enums, such as MediaItemViewModel.DoneState, but creating one
    // there fails with this message.
    qmlRegisterUncreatableType<MediaItem>(
        applicationUri, 1, 0, "MediaItemViewModel", QStringLiteral("Cant'create MediaItemViewModel!"));
    qRegisterMetaType<MediaItem::State>();
    qRegisterMetaType<MediaItem::Error>();
    qRegisterMetaType<Settings*>("Settings *");
    qmlRegisterUncreatableType<Settings>(
        applicationUri, 1, 0, "SettingsViewModel", QStringLiteral("Cant'create SettingsViewModel!"));
    qRegisterMetaType<AdvancedCompressingSettings*>("AdvancedCompressingSettings *");
    qmlRegisterUncreatableType<AdvancedCompressingSettings>(applicationUri, 1, 0, "AdvancedCompressingSettings",
        QStringLiteral("Cant'create AdvancedCompressingSettings!"));
}

const void* registerQmlTypesPreRoutine(const void* anchor)
{
    // Separate from registered, which still guards the registration itself when registerQmlTypes
    // is also called directly.
    static std::atomic_bool installed{false};
    Base::addPreRoutineOnce(installed, &registerQmlTypes);
    // Handed back unchanged, so the call can stand in an initializer.
    return anchor;
}

} // namespace VexaPixshrink
