/*
 * Registers the product's view-model classes with Qt's meta-type system and the QML engine, once
 * per process however often it is called. The pointer types get names without their namespace, and
 * the QML types are uncreatable: a document can name them but not instantiate them.
 */
#pragma once

#include "app/AdvancedCompressingSettings.h"
#include "app/MediaItem.h"
#include "app/Settings.h"

#include <QQmlEngine>

namespace lumora::test {

// The product's view-model types in "lumora.application", as the program
// registers them, for tests that load the product's documents.
inline void registerProductQmlTypes()
{
    // The initialiser of a function-local static runs on the first call only, so later calls
    // register nothing twice.
    static const bool registered = [] {
        constexpr const char* uri = "lumora.application";
        qRegisterMetaType<ViewModel::MediaItem*>("MediaItem *");
        qRegisterMetaType<ViewModel::Settings*>("Settings *");
        qRegisterMetaType<ViewModel::AdvancedCompressingSettings*>("AdvancedCompressingSettings *");
        qmlRegisterUncreatableType<ViewModel::MediaItem>(
            uri, 1, 0, "MediaItemViewModel", QStringLiteral("Cant'create MediaItemViewModel!"));
        qmlRegisterUncreatableType<ViewModel::Settings>(
            uri, 1, 0, "SettingsViewModel", QStringLiteral("Cant'create SettingsViewModel!"));
        qmlRegisterUncreatableType<ViewModel::AdvancedCompressingSettings>(
            uri, 1, 0, "AdvancedCompressingSettings", QStringLiteral("Cant'create AdvancedCompressingSettings!"));
        return true;
    }();
    (void)registered;
}

} // namespace lumora::test
