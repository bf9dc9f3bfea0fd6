#pragma once

namespace VexaPixshrink {

// Registers the product's view-model types in "lumora.application" 1.0:
// MediaItemViewModel, SettingsViewModel and AdvancedCompressingSettings.
void registerQmlTypes();

// Installs registerQmlTypes as a Qt pre-routine on the first call and does
// nothing on later calls; returns its argument.
const void* registerQmlTypesPreRoutine(const void* anchor);

namespace {
// Every unit that includes this asks for the routine before main runs.
[[maybe_unused]] const void* const qmlTypesInstalled = registerQmlTypesPreRoutine(&qmlTypesInstalled);
} // namespace

} // namespace VexaPixshrink
