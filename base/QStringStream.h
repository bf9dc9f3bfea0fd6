#pragma once

#include <QString>

#include <ostream>

// Writes a QString into a standard stream (and so into a log statement) as UTF-8.
std::ostream& operator<<(std::ostream& stream, const QString& text);
