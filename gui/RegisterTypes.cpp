#include "gui/RegisterTypes.h"

#include "gui/About.h"
#include "gui/AdvancedFilters.h"
#include "gui/BasicFilters.h"
#include "gui/ComboBoxItemData.h"
#include "gui/Filter.h"
#include "gui/FilterDescription.h"
#include "gui/ListModelWithIndex.h"
#include "gui/RangeModel.h"
#include "gui/SliderModel.h"
#include "gui/SortFilterModel.h"
#include "gui/Sorter.h"
#include "gui/Translator.h"

#include "emoji/Emoji.h"

#include <QCoreApplication>
#include <QSortFilterProxyModel>

#include <atomic>

namespace Gui {
namespace {

QString itemLabel(const ComboBoxItemData& item)
{
    return item.label;
}

// Installed during static initialisation of every program that keeps this unit.
const bool preRoutineInstalled = (registerTypesPreRoutine(), true);

} // namespace

void registerTypes()
{
    static std::atomic_bool registered{false};
    if (registered.exchange(true))
        return;

    qRegisterMetaType<About>("Gui::About");
    // The filter proxies have no meta-object of their own: their names stand
    // for the proxy model's pointer type.
    qRegisterMetaType<QSortFilterProxyModel*>("AdvancedFilters *");
    qRegisterMetaType<QSortFilterProxyModel*>("BasicFilters *");
    qRegisterMetaType<Filter*>("Gui::Filter *");
    qRegisterMetaType<FilterDescription>("Gui::FilterDescription");
    qRegisterMetaType<ListModelWithIndex*>("Gui::ListModelWithIndex *");
    qRegisterMetaType<RangeModel*>("Gui::RangeSliderModel");
    qRegisterMetaType<SliderModel*>("Gui::SliderModel *");
    qRegisterMetaType<Sorter*>("Gui::Sorter *");
    qRegisterMetaType<SortFilterModel*>("Gui::SortFilterModel *");
    qRegisterMetaType<Translator*>("Gui::Translator *");
    qRegisterMetaType<ComboBoxItemData>("Gui::ComboBoxItemData");
    // Unregistered by Qt when the process exits.
    QMetaType::registerConverter<ComboBoxItemData, QString>(&itemLabel);

    Emoji::Init();
}

void registerTypesPreRoutine()
{
    static std::atomic_bool installed{false};
    if (!installed.exchange(true))
        qAddPreRoutine(&registerTypes);
}

} // namespace Gui
