#pragma once

#include <QByteArray>

#include <optional>

namespace Platform {

// The line where a quote opens that no later quote closes, read as QSettings
// reads an INI file: a backslash escapes the next character (a line break
// too), a quote outside a comment opens or closes a quoted text that goes on
// over line breaks, and a semicolon outside quotes starts a comment that ends
// with its line. QSettings takes everything from such a quote to the end of
// the file for one value and reports no error. Lines count from 1, after
// "\n", "\r" or "\r\n".
std::optional<int> iniOpenQuoteLine(const QByteArray& text);

} // namespace Platform
