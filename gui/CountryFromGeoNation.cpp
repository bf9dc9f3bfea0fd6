/*
 * Turns the user's region identifier into a QLocale country. countryFromGeoNation asks the current
 * reader for the identifier's text, converts it to a number and looks that up in a fixed table; a
 * step that yields nothing leads to the fallback country. The reader is shared state, guarded by
 * readerMutex.
 */
#include "gui/CountryFromGeoNation.h"

#include "base/SystemLocale.h"

#include <QHash>

#include <mutex>
#include <utility>

namespace Gui {
namespace {

std::mutex readerMutex;

GeoNationReader& currentReader()
{
    // Built on first use, so a reader can be set even during static initialisation. Callers hold
    // readerMutex while they use the reference.
    static GeoNationReader reader;
    return reader;
}

std::optional<QString> readGeoNation()
{
    // Copied under the lock and called outside it: a slow reader holds up no other thread, and one
    // that calls setGeoNationReader does not lock the mutex twice.
    GeoNationReader reader;
    {
        std::lock_guard<std::mutex> lock(readerMutex);
        reader = currentReader();
    }
    // Linux keeps no such identifier: the system country applies.
    return reader ? reader() : std::nullopt;
}

const QHash<long long, QLocale::Country>& geoIdCountries()
{
    static const QHash<long long, QLocale::Country> table{
        {94, QLocale::Germany},
        {223, QLocale::Switzerland},
        {242, QLocale::UnitedKingdom},
        {244, QLocale::UnitedStates},
        {15126, QLocale::IsleOfMan},
        {19618, QLocale::Macedonia},
        {30967, QLocale::SintMaarten},
        {31706, QLocale::SaintMartin},
        {7299303, QLocale::EastTimor},
        {10028789, QLocale::AlandIslands},
        {161832015, QLocale::SaintBarthelemy},
        {161832258, QLocale::Bonaire},
        // Territories QLocale lacks go to the entry that contains them.
        {127, QLocale::UnitedStatesMinorOutlyingIslands},
        {258, QLocale::UnitedStatesMinorOutlyingIslands},
        {305, QLocale::UnitedStatesMinorOutlyingIslands},
        {326, QLocale::UnitedStatesMinorOutlyingIslands},
        {327, QLocale::UnitedStatesMinorOutlyingIslands},
        {329, QLocale::UnitedStatesMinorOutlyingIslands},
        {338, QLocale::UnitedStatesMinorOutlyingIslands},
        {21242, QLocale::UnitedStatesMinorOutlyingIslands},
        {161832256, QLocale::UnitedStatesMinorOutlyingIslands},
        {337, QLocale::NorthernMarianaIslands},
        {340, QLocale::NorthernMarianaIslands},
        {341, QLocale::NorthernMarianaIslands},
        {346, QLocale::NorthernMarianaIslands},
        {269, QLocale::Serbia},
        {271, QLocale::Serbia},
        {270, QLocale::Montenegro},
        {125, QLocale::SvalbardAndJanMayenIslands},
    };
    return table;
}

} // namespace

void setGeoNationReader(GeoNationReader reader)
{
    std::lock_guard<std::mutex> lock(readerMutex);
    currentReader() = std::move(reader);
}

QLocale::Country countryFromGeoId(long long id, QLocale::Country fallback)
{
    // 94 gives Germany; 95 is not in the table and gives the fallback.
    return geoIdCountries().value(id, fallback);
}

QLocale::Country countryFromGeoNation(bool anyCountry)
{
    const QLocale::Country fallback = anyCountry ? QLocale::AnyCountry : Base::SystemLocale::get().country();
    const std::optional<QString> nation = readGeoNation();
    if (!nation)
        return fallback;
    bool ok = false;
    // Empty text, text that is no decimal number and a value beyond 64 bits leave ok false, which
    // selects the fallback.
    const long long id = nation->trimmed().toLongLong(&ok);
    return ok ? countryFromGeoId(id, fallback) : fallback;
}

} // namespace Gui
