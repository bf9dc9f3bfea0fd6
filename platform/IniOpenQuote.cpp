#include "platform/IniOpenQuote.h"

namespace Platform {

std::optional<int> iniOpenQuoteLine(const QByteArray& text)
{
    const int size = text.size();
    int line = 1;
    // Moves past the character at i, counting a line break once ("\r\n" too).
    const auto step = [&](int i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == size || text[i + 1] != '\n')))
            ++line;
        return i + 1;
    };
    bool quoted = false;
    int quoteLine = 0;
    int i = 0;
    while (i < size) {
        const char c = text[i];
        if (c == '\\') {
            i = step(i);
            if (i < size) {
                const bool pair = i + 1 < size
                    && ((text[i] == '\n' && text[i + 1] == '\r') || (text[i] == '\r' && text[i + 1] == '\n'));
                i = step(i);
                if (pair)
                    i = step(i);
            }
            continue;
        }
        if (c == '"') {
            quoted = !quoted;
            quoteLine = line;
        } else if (c == ';' && !quoted) {
            // A comment, alone on its line or after a value: quotes and
            // backslashes in it count for nothing, and it ends with its line.
            while (i < size && text[i] != '\n' && text[i] != '\r')
                i = step(i);
            continue;
        }
        i = step(i);
    }
    if (quoted)
        return quoteLine;
    return std::nullopt;
}

} // namespace Platform
