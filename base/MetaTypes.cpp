#include "base/MetaTypes.h"

#include "base/ListChangedSignalArgs.h"
#include "base/NotifyListModel.h"
#include "base/NotifySelectionModel.h"
#include "base/Platform.h"
#include "base/PropertyBinding.h"
#include "base/PropertyChangedSignalArgs.h"
#include "base/SignalArgs.h"

#include <QCoreApplication>
#include <QMetaType>

#include <atomic>

namespace Base {

namespace {
std::atomic<bool> preRoutineInstalled{false};
const int metaTypesInstalled = addMetaTypesPreRoutine(0);
} // namespace

// Kept in every program by the link option of lumora_base, like the QML module.
extern "C" const int lumoraBaseMetaTypesAnchor = 0;

// qRegisterMetaType caches each id in its QMetaTypeId specialisation, so a
// second run only looks the ids up again. Q_ENUM types take their names from
// the class's meta-object ("Base::PropertyBinding::Mode").
void registerMetaTypes()
{
    qRegisterMetaType<PropertyBinding::Mode>();
    qRegisterMetaType<ListChangedSignalArgs>("Base::ListChangedSignalArgs");
    qRegisterMetaType<ListChangedSignalArgs::Action>("Base::ListChangedSignalArgs::Action");
    qRegisterMetaType<Platform::Architecture>();
    qRegisterMetaType<Platform::WindowsVersion>();
    qRegisterMetaType<PropertyChangedSignalArgs>("Base::PropertyChangedSignalArgs");
    qRegisterMetaType<SignalArgs>("Base::SignalArgs");
    qRegisterMetaType<NotifyListModel::Role>();
    qRegisterMetaType<NotifySelectionModel::NotifySelectionFlags>();
}

int addMetaTypesPreRoutine(int value)
{
    if (!preRoutineInstalled.exchange(true))
        qAddPreRoutine(&registerMetaTypes);
    return value;
}

} // namespace Base
