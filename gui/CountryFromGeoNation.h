#pragma once

#include <QLocale>
#include <QString>

#include <functional>
#include <optional>

namespace Gui {

// Reads the user's region setting as the text of a Windows geographical
// location identifier; empty when the system keeps none.
using GeoNationReader = std::function<std::optional<QString>()>;

// Replaces the reader; an empty function restores the system's, which on
// Linux never has a value.
void setGeoNationReader(GeoNationReader reader);

// The country of a geographical location identifier, or the fallback for an
// identifier that names no country of QLocale's enumeration.
QLocale::Country countryFromGeoId(long long id, QLocale::Country fallback);

// The country of the user's region setting; without one, the system
// locale's country, or AnyCountry when anyCountry is set.
QLocale::Country countryFromGeoNation(bool anyCountry);

} // namespace Gui
