// The open-quote scan of settings files on any bytes: a quote it reports lies
// on a line of the text, and lines added after a text without quotes never
// change what it found.
#include "FuzzCheck.h"

#include "platform/IniOpenQuote.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const auto line = Platform::iniOpenQuoteLine(text);
    if (line)
        FUZZ_CHECK(*line >= 1 && *line <= 1 + text.count('\n') + text.count('\r'));
    // Two line breaks end any line, a continued one too.
    FUZZ_CHECK(Platform::iniOpenQuoteLine(text + "\n\n[Later]\nkey=1\n") == line);
    return 0;
}
